#include "support/temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tarnwell::test {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tarnwell-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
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
    content << file.rdbuf();
    return content.str();
}

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

LockHeldElsewhere::LockHeldElsewhere(const std::filesystem::path& path, bool exclusive) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe failed");
    child_ = fork();
    if (child_ == 0) {
        close(ready[0]);
        int fd = open(path.c_str(), O_RDONLY);
        char status = (fd >= 0 && flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0) ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char status = 'n';
    (void)!read(ready[0], &status, 1);
    close(ready[0]);
    if (status != 'y') throw std::runtime_error("the other process could not lock the file");
}

LockHeldElsewhere::~LockHeldElsewhere() {
    if (child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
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
    const std::string options = "size=" + std::to_string(kibibytes) + "k";
    mounted_ = mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) umount2(where_.c_str(), MNT_DETACH);
}

}  // namespace tarnwell::test
