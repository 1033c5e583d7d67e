#pragma once

#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// The last component of `path`: both "/" and "\" separate components, and a leading drive
// part such as "C:" is dropped.
std::string_view FileNameOf(std::string_view path);

// The last component of `path` less its last extension. Both "/" and "\" separate
// components, and a leading drive part such as "C:" is dropped.
std::string ExtractBaseName(std::string_view path);

// The form's name prefix ("Hex_", "Dec_", "C_ByteArray_"), then the input's base name, then
// the form's extension (".txt"). A form that declares a name is named after it,
// `declaredName` or else the input's default name, with the language's extension: data.h,
// data.rs, data.java...
std::string DefaultOutputFileName(std::string_view inputPath, OutputFormat format,
                                  std::string_view declaredName = {});

}  // namespace tarnwell
