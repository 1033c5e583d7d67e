#include "core/file_conversion.h"

#include "core/platform/available_memory.h"
#include "core/platform/output_file.h"

namespace tarnwell {

namespace {

// Whether the input can be read straight into the buffer its text is made in.
bool CanFormatInPlace(const InputFile& input, const ConversionOptions& options) {
    const auto size = input.knownSize();
    if (!size || *size > kMaxInputSize) return false;
    const auto available = AvailableMemory();
    // When memory is short, the separate buffers let the text be sized exactly.
    return !available || InPlaceCapacity(*size, options) <= *available;
}

}  // namespace

OutputText FormatInput(InputFile input, const ConversionOptions& options) {
    if (CanFormatInPlace(input, options)) {
        PageBuffer buffer = input.ReadIntoTail(InPlaceCapacity(*input.knownSize(), options));
        input.Close();
        FormatInPlace(buffer, *input.knownSize(), options);
        return buffer;
    }
    PageBuffer bytes =
        input.ReadAll([&](std::uint64_t size) { return MinFormattedSize(size, options); });
    // Let go of the input before the output is opened: they may be the same file.
    input.Close();
    return FormatBytes(bytes.bytes(), options);
}

void ConvertFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath,
                 const ConversionOptions& options) {
    const OutputText text = FormatInput(InputFile(inputPath), options);
    WriteWholeFile(outputPath, text.view());
}

}  // namespace tarnwell
