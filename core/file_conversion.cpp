#include "core/file_conversion.h"

#include "core/platform/available_memory.h"
#include "core/platform/output_file.h"
#include "core/platform/staged_output.h"

namespace tarnwell {

namespace {

// The size of one buffer that takes both the input and its text, when the input can be read
// straight into it: its size known in advance and the buffer within the memory available.
std::optional<std::uint64_t> InPlaceCapacityThatFits(const InputFile& input,
                                                     const ConversionOptions& options) {
    const auto size = input.knownSize();
    if (!size || *size > kMaxInputSize) return std::nullopt;
    const std::uint64_t capacity = InPlaceCapacity(*size, options);
    const auto available = AvailableMemory();
    // When memory is short, the separate buffers let the text be sized exactly.
    if (available && capacity > *available) return std::nullopt;
    return capacity;
}

}  // namespace

OutputText FormatInput(InputFile input, const ConversionOptions& options) {
    if (const auto capacity = InPlaceCapacityThatFits(input, options)) {
        PageBuffer buffer = input.ReadIntoTail(*capacity);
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
    InputFile input(inputPath);
    // A new output is made in its own pages, so the text is not held twice.
    if (const auto capacity = InPlaceCapacityThatFits(input, options)) {
        if (auto staged = StagedOutput::Begin(outputPath, static_cast<std::size_t>(*capacity))) {
            input.ReadIntoTail(staged->buffer());
            input.Close();
            FormatInPlace(staged->buffer(), *input.knownSize(), options);
            staged->Publish();
            return;
        }
    }
    const OutputText text = FormatInput(std::move(input), options);
    WriteWholeFile(outputPath, text.view());
}

}  // namespace tarnwell
