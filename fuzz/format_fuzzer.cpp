// Checks the byte formatter, whole and a chunk at a time, against the plain reference, the
// decoder against the formatter (its text gives the bytes back), and the output naming
// against its promise of a bare file name, on whatever libFuzzer makes up.
//
// Input: a control byte (bits 0-1 the format, bit 2 the prefix switch, bit 3 memory just
// large enough for the text, bit 4 the CP1252 code page instead of UTF-8, bits 5-7 how many
// places the decoder's text is cut at), the prefix's length, the prefix (UTF-8, or not), then
// the bytes, which also serve as a path and as a text to decode. Format 3 is a form of source
// text, chosen by the second byte (the first form for 0), which takes no prefix: the bytes
// follow it, and only the round trip through the decoder is checked. For a form, the second
// byte's high bits may also choose an edit of the text that its language reads as other
// bytes (the array commented out, its name bound again, its items changed): the decoder
// must refuse the edited text, never read it as the bytes it listed before.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/decode/text_decoder.h"
#include "core/encode/byte_formatter.h"
#include "core/encode/text_encoder.h"
#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"
#include "core/platform/available_memory.h"
#include "core/platform/code_page.h"
#include "tests/support/decode_in_pieces.h"
#include "tests/support/reference_formatter.h"
#include "tests/support/sampled_cuts.h"

namespace {

using namespace tarnwell;
using test::ReferenceFormat;

struct FuzzCase {
    ConversionOptions options;
    bool tightMemory = false;
    std::string codePage = "UTF-8";
    std::span<const std::uint8_t> bytes;
    bool isSourceForm = false;
    std::size_t edit = 0;  // of a source form's text: 0 none, else 1 + an index of EditsOf
};

// Edits of a form's own text (its default name) that its language reads as other bytes, or
// as none: what comes before the text and what comes after it.
struct Edit {
    std::string_view before;
    std::string_view after;
};

std::vector<Edit> EditsOf(OutputFormat format) {
    std::vector<Edit> edits;
    if (format != OutputFormat::Python) {
        if (format == OutputFormat::Pascal)
            edits.push_back({"(*", "*)"});
        else
            edits.push_back({"/*", "*/"});
    }
    switch (format) {
        case OutputFormat::CArray:
        case OutputFormat::CString:
        case OutputFormat::Cpp:
            edits.push_back({"#if 0\n", "#endif\n"});
            break;
        case OutputFormat::Python:
            edits.push_back({"", "data += bytes(1)\n"});
            edits.push_back({"", "for data in [bytes(1)]: pass\n"});
            edits.push_back({"", "data: bytes = bytes(1)\n"});
            edits.push_back({"", "data, n = bytes(1), 1\n"});
            edits.push_back({"", "import os as data\n"});
            edits.push_back({"", "def data(): pass\n"});
            break;
        case OutputFormat::Js:
            edits.push_back({"", "data.fill(1);\n"});
            edits.push_back({"", "data = data.subarray(1);\n"});
            edits.push_back({"", "for (data of [new Uint8Array(1)]) {}\n"});
            break;
        case OutputFormat::Go:
            edits.push_back({"", "var _ = copy(Bytes[:], \"x\")\n"});
            edits.push_back({"", "var _ = append(Bytes[:0], 1)\n"});
            break;
        case OutputFormat::Java:
            edits.push_back({"", "{ BYTES[0] = 1; }\n"});
            break;
        default:
            break;
    }
    return edits;
}

FuzzCase Decode(const std::uint8_t* data, std::size_t size) {
    FuzzCase input;
    const std::uint8_t control = size > 0 ? data[0] : 0;
    if ((control & 3) == 3) {
        const auto forms = AllForms();
        const std::size_t formAt =
            std::find_if(forms.begin(), forms.end(),
                         [](const SourceForm& form) { return !form.takesPrefix; }) -
            forms.begin();
        const std::size_t choice = size > 1 ? data[1] : 0;
        input.options.format = forms[formAt + choice % (forms.size() - formAt)].format;
        input.isSourceForm = true;
        input.edit = (choice >> 4) % (EditsOf(input.options.format).size() + 1);
        if (control & 16) input.codePage = "CP1252";
        input.bytes = std::span(data + std::min<std::size_t>(2, size), data + size);
        return input;
    }
    const std::size_t prefixLength = size > 1 ? data[1] : 0;
    const std::size_t prefixStart = std::min<std::size_t>(2, size);
    const std::size_t prefixEnd = std::min(prefixStart + prefixLength, size);
    input.options.format = static_cast<OutputFormat>((control & 3) % 3);
    input.options.addPrefix = control & 4;
    input.options.prefix.assign(reinterpret_cast<const char*>(data) + prefixStart,
                                prefixEnd - prefixStart);
    input.tightMemory = control & 8;
    if (control & 16) input.codePage = "CP1252";
    input.bytes = std::span(data + prefixEnd, size - prefixEnd);
    return input;
}

[[noreturn]] void Mismatch(const char* what, std::string_view expected, std::string_view got) {
    std::fprintf(stderr, "MISMATCH in %s\n  expected (%zu): %.*s\n  got      (%zu): %.*s\n", what,
                 expected.size(), static_cast<int>(std::min<std::size_t>(expected.size(), 400)),
                 expected.data(), got.size(),
                 static_cast<int>(std::min<std::size_t>(got.size(), 400)), got.data());
    std::abort();
}

// Returns the text, which the decoder then reads back.
std::string CheckFormatter(const FuzzCase& input) {
    SetAnsiCodePage(input.codePage);
    const std::string ansiPrefix =
        input.options.addPrefix ? ToAnsiCodePage(input.options.prefix) : std::string();
    if (input.options.addPrefix && input.codePage == "UTF-8" &&
        ansiPrefix.size() != input.options.prefix.size())
        Mismatch("prefix in UTF-8 (one byte in, one byte out)", input.options.prefix, ansiPrefix);
    const std::string expected = ReferenceFormat(input.bytes, input.options.format, ansiPrefix);

    // With memory for just the text (and a little), the formatter must size it exactly.
    OverrideAvailableMemoryForTesting(input.tightMemory ? expected.size() + 4096
                                                        : std::uint64_t{1} << 40);
    const std::string text = FormatBytes(input.bytes, input.options);
    if (text != expected) Mismatch("FormatBytes", expected, text);

    TextEncoder encoder(input.options);
    if (encoder.TextSize(input.bytes) != expected.size())
        Mismatch("TextSize", expected, std::to_string(encoder.TextSize(input.bytes)));
    if (encoder.ShortestTextSize(input.bytes.size()) > expected.size())
        Mismatch("ShortestTextSize", expected,
                 std::to_string(encoder.ShortestTextSize(input.bytes.size())));

    // The same bytes in chunks that end wherever the bytes themselves say.
    std::string pieces(encoder.header());
    for (std::size_t start = 0; start < input.bytes.size();) {
        const std::size_t length =
            std::min<std::size_t>(1 + input.bytes[start] % 97, input.bytes.size() - start);
        std::string room(encoder.RoomFor(length), '\0');
        const char* end = encoder.Encode(input.bytes.subspan(start, length), room.data());
        pieces.append(room.data(), static_cast<std::size_t>(end - room.data()));
        start += length;
    }
    pieces += encoder.trailer();
    if (pieces != expected) Mismatch("TextEncoder in chunks", expected, pieces);
    return text;
}

void CheckNaming(std::span<const std::uint8_t> bytes) {
    const std::string_view path(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string base = ExtractBaseName(path);
    if (base.find_first_of("/\\") != std::string::npos)
        Mismatch("ExtractBaseName (a separator in the name)", path, base);
    if (base.size() > path.size()) Mismatch("ExtractBaseName (longer than the path)", path, base);
    for (OutputFormat format : {OutputFormat::Hex, OutputFormat::Dec, OutputFormat::CByteArray}) {
        const std::string name = DefaultOutputFileName(path, format);
        const SourceForm& form = FormOf(format);
        const std::string expected =
            std::string(form.namePrefix) + base + std::string(form.extension);
        if (name != expected) Mismatch("DefaultOutputFileName", expected, name);
    }
}

// The bytes a text decodes to, or the message it raised with the bytes before the fault;
// the text comes in pieces that end at `cuts`.
std::string DecodeInPieces(std::string_view text, const ConversionOptions& options,
                           const std::vector<std::size_t>& cuts = {}) {
    test::DecodedPieces decoded = test::DecodeInPieces<TextDecoder>(text, cuts, options);
    if (decoded.error) return "error: " + *decoded.error + " after: " + decoded.bytes;
    if (decoded.bytes.size() > text.size() + 1)
        Mismatch("TextDecoder (more bytes than room)", text, "");
    return std::move(decoded.bytes);
}

bool IsBlank(char c) { return std::string_view(" \t\r\n\v\f").find(c) != std::string_view::npos; }

void CheckReverse(const FuzzCase& input, const std::string& text, unsigned cutCount) {
    const std::string back = DecodeInPieces(text, input.options, test::SampledCuts(text, cutCount));
    const std::string_view bytes(reinterpret_cast<const char*>(input.bytes.data()),
                                 input.bytes.size());
    if (back != bytes) {
        // Only a C array whose prefix begins with "}" may be refused, and only up front.
        std::string prefix = input.options.addPrefix ? ToAnsiCodePage(input.options.prefix) : "";
        prefix.erase(prefix.begin(), std::find_if_not(prefix.begin(), prefix.end(), IsBlank));
        const bool refused = back.starts_with("error: a C array with the prefix");
        if (!(refused && input.options.format == OutputFormat::CByteArray &&
              prefix.starts_with('}')))
            Mismatch("TextDecoder (round trip)", bytes, back);
    }
    // Any text at all: wherever it is cut, the same bytes or the same message.
    const std::string whole = DecodeInPieces(bytes, input.options);
    const std::string pieces =
        DecodeInPieces(bytes, input.options, test::SampledCuts(bytes, cutCount));
    if (whole != pieces) Mismatch("TextDecoder (cut into pieces)", whole, pieces);
}

void CheckEditRefused(const FuzzCase& input, const std::string& text, unsigned cutCount) {
    const Edit edit = EditsOf(input.options.format)[input.edit - 1];
    const std::string edited = std::string(edit.before) + text + std::string(edit.after);
    const std::string back =
        DecodeInPieces(edited, input.options, test::SampledCuts(edited, cutCount));
    if (!back.starts_with("error: "))
        Mismatch("TextDecoder (an edit read as nothing)", edited, back);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase input = Decode(data, size);
    if (input.edit != 0) {
        CheckEditRefused(input, FormatBytes(input.bytes, input.options), data[0] >> 5);
        return 0;
    }
    const std::string text =
        input.isSourceForm ? FormatBytes(input.bytes, input.options) : CheckFormatter(input);
    CheckReverse(input, text, size > 0 ? data[0] >> 5 : 0);
    CheckNaming(input.bytes);
    return 0;
}
