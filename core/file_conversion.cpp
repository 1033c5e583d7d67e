#include "core/file_conversion.h"

#include "core/platform/output_file.h"

namespace tarnwell {

OutputText FormatInput(InputFile input, const ConversionOptions& options) {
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
