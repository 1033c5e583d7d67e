/*
 * Makes and cleans up the folders, files and small file system that tests work on. TempDir creates
 * a folder under a new name, and the file helpers fill, read and count what is in a folder.
 * Cleanup happens in the destructors, which ignore its failures because they must not throw. The
 * helpers do throw, so a test stops at the step that broke.
 */
#include "support/temp_dir.h"

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tarnwell::test {

TempDir::TempDir() {
#ifdef _WIN32
    // No mkdtemp: names are tried until one is new.
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("tarnwell-test-" + std::to_string(seed()));
        // An existing folder makes this return false rather than throw, so a name in use leads to
        // another try.
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no new temporary folder");
#else
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwell-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable string.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
#endif
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream content;
    // An empty file puts nothing in and sets a fail bit on content, but str() still gives an empty
    // string.
    content << file.rdbuf();
    return content.str();
}

void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    // resize_file needs an existing file; emptying it first makes all the bytes it gains zeros.
    WriteFile(path, "");
    std::filesystem::resize_file(path, size);
}

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

CurrentDirectory::CurrentDirectory(const std::filesystem::path& path)
    : previous_(std::filesystem::current_path()) {
    if (!path.empty()) std::filesystem::current_path(path);
}

CurrentDirectory::~CurrentDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

SmallFileSystem::SmallFileSystem(const std::filesystem::path& where, int kibibytes)
    : where_(where) {
    std::filesystem::create_directory(where);
#ifdef _WIN32
    (void)kibibytes;  // Windows mounts no file system for a test
#else
    const std::string options = "size=" + std::to_string(kibibytes) + "k";
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
#endif
}

SmallFileSystem::~SmallFileSystem() {
#ifndef _WIN32
    // MNT_DETACH unhooks the mount even while a file on it is open.
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
#endif
}

}  // namespace tarnwell::test
