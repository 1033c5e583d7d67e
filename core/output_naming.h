#pragma once

#include <string>
#include <string_view>

#include "core/conversion_options.h"

namespace tarnwell {

// The last component of `path` less its last extension. Both "/" and "\" separate
// components, and a leading drive part such as "C:" is dropped.
std::string ExtractBaseName(std::string_view path);

// "Hex_", "Dec_" or "C_ByteArray_", then the input's base name, then ".txt".
std::string DefaultOutputFileName(std::string_view inputPath, OutputFormat format);

std::string_view OutputNamePrefix(OutputFormat format);

}  // namespace tarnwell
