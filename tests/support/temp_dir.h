#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwell::test {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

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

// How many names `folder` holds: what a conversion left beside its files shows here.
std::size_t EntriesIn(const std::filesystem::path& folder);

// Changes the working directory for the lifetime of the object; an empty path keeps it.
class CurrentDirectory {
  public:
    explicit CurrentDirectory(const std::filesystem::path& path);
    ~CurrentDirectory();

  private:
    std::filesystem::path previous_;
};

// A small tmpfs of its own at `where`, to fill up. Mounting needs the privilege tests have
// as root; where it is refused, mounted() says so and the test is skipped.
class SmallFileSystem {
  public:
    SmallFileSystem(const std::filesystem::path& where, int kibibytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return mounted_; }

  private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

}  // namespace tarnwell::test
