// Feeds any text at all to the decoder behind -r, in every format, and checks what it does
// with it: it never crashes (the sanitizers watch); it either decodes the text or fails at
// a line and column inside it; the bytes it hands on before a failure are those the text's
// valid beginning, up to that place, lists; and where the text is cut changes nothing.
//
// Input: a control byte (bits 0-1 the format, bit 2 the prefix switch, bit 4 the CP1252 code
// page instead of UTF-8, bits 5-7 how many places to cut the text at), the prefix's length,
// the prefix, then the text.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decode/text_decoder.h"
#include "core/platform/code_page.h"
#include "tests/support/decode_in_pieces.h"
#include "tests/support/sampled_cuts.h"

namespace {

using namespace tarnwell;

[[noreturn]] void Fail(const char* what, std::string_view text, std::string_view detail) {
    std::fprintf(stderr, "MISMATCH in %s\n  text (%zu): %.*s\n  %.*s\n", what, text.size(),
                 static_cast<int>(std::min<std::size_t>(text.size(), 400)), text.data(),
                 static_cast<int>(std::min<std::size_t>(detail.size(), 400)), detail.data());
    std::abort();
}

using Decoded = test::DecodedPieces;

std::string Shown(const Decoded& decoded) {
    return (decoded.error ? "error: " + *decoded.error + " after: " : "bytes: ") + decoded.bytes;
}

Decoded DecodeCut(std::string_view text, const ConversionOptions& options,
                  const std::vector<std::size_t>& cuts) {
    return test::DecodeInPieces<TextDecoder>(text, cuts, options);
}

// Where "line L, column C: ..." points in the text: its offset, or nothing when the message
// names no place or a place outside the text. Columns count 8-bit characters; those of the
// first line begin after a byte-order mark.
std::optional<std::size_t> PlaceOf(const std::string& message, std::string_view text) {
    std::uint64_t line = 0;
    std::uint64_t column = 0;
    constexpr std::string_view kLine = "line ";
    constexpr std::string_view kColumn = ", column ";
    std::string_view rest = message;
    if (!rest.starts_with(kLine)) return std::nullopt;
    rest.remove_prefix(kLine.size());
    auto [afterLine, lineError] = std::from_chars(rest.data(), rest.data() + rest.size(), line);
    rest.remove_prefix(static_cast<std::size_t>(afterLine - rest.data()));
    if (lineError != std::errc() || !rest.starts_with(kColumn)) return std::nullopt;
    rest.remove_prefix(kColumn.size());
    auto [afterColumn, columnError] =
        std::from_chars(rest.data(), rest.data() + rest.size(), column);
    if (columnError != std::errc() || std::string_view(afterColumn).substr(0, 2) != ": ")
        return std::nullopt;
    if (line == 0 || column == 0) return std::nullopt;

    std::size_t lineStart = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    for (std::uint64_t l = 1; l < line; ++l) {
        const std::size_t end = text.find('\n', lineStart);
        if (end == std::string_view::npos) return std::nullopt;
        lineStart = end + 1;
    }
    const std::size_t lineEnd = std::min(text.find('\n', lineStart), text.size());
    // The column just after the line's last character is where the text ends.
    if (column - 1 > lineEnd - lineStart) return std::nullopt;
    return lineStart + static_cast<std::size_t>(column - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t control = size > 0 ? data[0] : 0;
    const std::size_t prefixLength = size > 1 ? data[1] : 0;
    const std::size_t prefixStart = std::min<std::size_t>(2, size);
    const std::size_t prefixEnd = std::min(prefixStart + prefixLength, size);
    ConversionOptions options;
    options.format = static_cast<OutputFormat>((control & 3) % 3);
    options.addPrefix = control & 4;
    options.prefix.assign(reinterpret_cast<const char*>(data) + prefixStart,
                          prefixEnd - prefixStart);
    SetAnsiCodePage(control & 16 ? "CP1252" : "UTF-8");
    const std::string_view text(reinterpret_cast<const char*>(data) + prefixEnd, size - prefixEnd);

    const Decoded whole = DecodeCut(text, options, {});
    const Decoded cut = DecodeCut(text, options, test::SampledCuts(text, control >> 5));
    if (cut != whole) Fail("the text cut into pieces", text, Shown(whole) + "\n  " + Shown(cut));
    if (!whole.error) return 0;

    const std::optional<std::size_t> place = PlaceOf(*whole.error, text);
    if (!place) {
        // Only a prefix that cannot be read back is refused without a place, before any text.
        if (!whole.error->starts_with("a C array with the prefix") || !whole.bytes.empty())
            Fail("the place of the fault", text, Shown(whole));
        return 0;
    }
    // The text up to the fault, read and ended there: the same bytes, those the beginning
    // lists. Ending it may itself fail (a C array not closed) after handing on its bytes.
    const Decoded beginning = DecodeCut(text.substr(0, *place), options, {});
    if (beginning.bytes != whole.bytes)
        Fail("the bytes before the fault", text,
             Shown(whole) + "\n  beginning " + Shown(beginning));
    return 0;
}
