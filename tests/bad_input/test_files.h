#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace tarnwell::testing {

using TempFolder = test::TempDir;
using test::ReadFile;
using test::WriteFile;

// A file of `size` bytes that takes no room on disk: reading it gives zeros.
void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size);
// Bytes that do not repeat in any simple way, the same for the same seed.
std::string RandomBytes(std::size_t count, unsigned seed);

// Upper-case hexadecimal digits of each byte, as a plain outside check.
std::string HexDigits(std::string_view bytes);

}  // namespace tarnwell::testing
