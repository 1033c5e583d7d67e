#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwell::test {

// While it lives, TMPDIR names `missing`, a folder that does not exist: the jobs find no
// temporary folder to keep bytes in.
class NoTemporaryFolder {
  public:
    explicit NoTemporaryFolder(const std::filesystem::path& missing) {
        if (const char* old = std::getenv("TMPDIR")) old_ = old;
        setenv("TMPDIR", missing.c_str(), 1);
    }
    ~NoTemporaryFolder() {
        if (old_)
            setenv("TMPDIR", old_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    NoTemporaryFolder(const NoTemporaryFolder&) = delete;
    NoTemporaryFolder& operator=(const NoTemporaryFolder&) = delete;

  private:
    std::optional<std::string> old_;
};

}  // namespace tarnwell::test
