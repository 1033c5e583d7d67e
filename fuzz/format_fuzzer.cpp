// Checks the byte formatter against the plain reference, and the output naming against its
// promise of a bare file name, on whatever libFuzzer makes up.
//
// Input: a control byte (bits 0-1 the format, bit 2 the prefix switch, bit 3 memory just
// large enough for the text, bit 4 the CP1252 code page instead of UTF-8), the prefix's
// length, the prefix (UTF-8, or not), then the bytes, which also serve as a path.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "core/byte_formatter.h"
#include "core/output_naming.h"
#include "core/platform/available_memory.h"
#include "core/platform/code_page.h"
#include "core/platform/page_buffer.h"
#include "fuzz/reference_formatter.h"

namespace {

using namespace tarnwell;
using fuzz::ReferenceFormat;

struct FuzzCase {
    ConversionOptions options;
    bool tightMemory = false;
    std::string codePage = "UTF-8";
    std::span<const std::uint8_t> bytes;
};

FuzzCase Decode(const std::uint8_t* data, std::size_t size) {
    FuzzCase input;
    const std::uint8_t control = size > 0 ? data[0] : 0;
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

void CheckFormatter(const FuzzCase& input) {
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
    const OutputText text = FormatBytes(input.bytes, input.options);
    if (text.view() != expected) Mismatch("FormatBytes", expected, text.view());

    const std::uint64_t most = MaxFormattedSize(input.bytes.size(), input.options);
    const std::uint64_t least = MinFormattedSize(input.bytes.size(), input.options);
    if (expected.size() > most || expected.size() < least)
        Mismatch("MinFormattedSize/MaxFormattedSize bounds", expected,
                 std::to_string(least) + ".." + std::to_string(most));

    // The bytes at the end of the buffer, the text made over them from the front.
    PageBuffer buffer = PageBuffer::Allocate(InPlaceCapacity(input.bytes.size(), input.options));
    if (!input.bytes.empty())
        std::memcpy(buffer.data() + buffer.capacity() - input.bytes.size(), input.bytes.data(),
                    input.bytes.size());
    FormatInPlace(buffer, input.bytes.size(), input.options);
    if (buffer.view() != expected) Mismatch("FormatInPlace", expected, buffer.view());
}

void CheckNaming(std::span<const std::uint8_t> bytes) {
    const std::string_view path(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string base = ExtractBaseName(path);
    if (base.find_first_of("/\\") != std::string::npos)
        Mismatch("ExtractBaseName (a separator in the name)", path, base);
    if (base.size() > path.size()) Mismatch("ExtractBaseName (longer than the path)", path, base);
    for (OutputFormat format : {OutputFormat::Hex, OutputFormat::Dec, OutputFormat::CByteArray}) {
        const std::string name = DefaultOutputFileName(path, format);
        const std::string expected = std::string(OutputNamePrefix(format)) + base + ".txt";
        if (name != expected) Mismatch("DefaultOutputFileName", expected, name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const FuzzCase input = Decode(data, size);
    CheckFormatter(input);
    CheckNaming(input.bytes);
    return 0;
}
