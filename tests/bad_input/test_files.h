#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwell::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, std::string_view content);
std::string ReadFile(const std::filesystem::path& path);
// A file of `size` bytes that takes no room on disk: reading it gives zeros.
void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size);
// Bytes that do not repeat in any simple way, the same for the same seed.
std::string RandomBytes(std::size_t count, unsigned seed);

// Upper-case hexadecimal digits of each byte, as a plain outside check.
std::string HexDigits(std::string_view bytes);

}  // namespace tarnwell::testing
