#pragma once

#include <filesystem>

#include "core/byte_formatter.h"
#include "core/conversion_options.h"
#include "core/platform/input_file.h"

namespace tarnwell {

// Reads the whole input, closes it and returns its text. The input is let go before the
// text is made, so the caller may write over the very file it came from.
OutputText FormatInput(InputFile input, const ConversionOptions& options);

// Reads the whole input, formats it and writes the text to the output path, replacing
// any file there. The output is not touched until the input has been read and formatted.
// Raises ConversionError on failure.
void ConvertFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath,
                 const ConversionOptions& options);

}  // namespace tarnwell
