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

// Reads the input into the far end of `buffer` and makes its text at the front.
void FormatInPlace(InputFile& input, PageBuffer& buffer, const ConversionOptions& options) {
    input.ReadIntoTail(buffer);
    input.Close();
    FormatInPlace(buffer, *input.knownSize(), options);
}

// `inPlaceCapacity` is InPlaceCapacityThatFits for the input. Either way the input is let go
// before the output is opened: they may be the same file.
OutputText FormatInput(InputFile& input, const ConversionOptions& options,
                       std::optional<std::uint64_t> inPlaceCapacity) {
    if (inPlaceCapacity) {
        PageBuffer buffer = PageBuffer::Allocate(static_cast<std::size_t>(*inPlaceCapacity));
        FormatInPlace(input, buffer, options);
        return buffer;
    }
    PageBuffer bytes =
        input.ReadAll([&](std::uint64_t size) { return MinFormattedSize(size, options); });
    input.Close();
    return FormatBytes(bytes.bytes(), options);
}

}  // namespace

OutputText FormatInput(InputFile input, const ConversionOptions& options) {
    return FormatInput(input, options, InPlaceCapacityThatFits(input, options));
}

void ConvertFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath,
                 const ConversionOptions& options) {
    InputFile input(inputPath);
    const auto capacity = InPlaceCapacityThatFits(input, options);
    // A new output is made in its own pages, so the text is not held twice.
    if (capacity) {
        if (auto staged = StagedOutput::Begin(outputPath, static_cast<std::size_t>(*capacity))) {
            FormatInPlace(input, staged->buffer(), options);
            staged->Publish();
            return;
        }
    }
    const OutputText text = FormatInput(input, options, capacity);
    WriteWholeFile(outputPath, text.view());
}

}  // namespace tarnwell
