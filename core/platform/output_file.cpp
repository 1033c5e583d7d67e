#include "core/platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>

#include "core/conversion_error.h"
#include "core/platform/system_messages.h"

namespace tarnwell {

namespace {

// Writing a large text in pieces of this size keeps the kernel's page-cache bookkeeping
// and dirty-page throttling in small steps; one huge write is often several times slower.
constexpr std::size_t kLargestWrite = 1 << 20;

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Replace(int fd) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Closing can report a write that failed late (a full disk on a network share).
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return close(fd) == 0 || errno == EINTR;
    }

  private:
    int fd_;
};

[[noreturn]] void ThrowCannotCreate(const std::filesystem::path& path, const std::string& reason) {
    throw ConversionError(CannotCreateFileMessage(path, reason));
}

}  // namespace

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), std::min(text.size(), kLargestWrite));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw ConversionError(kWriteError);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReportFileSizeLimitAsWriteError() { signal(SIGXFSZ, SIG_IGN); }

void WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    // No O_TRUNC: the file is cut only once we hold its lock.
    Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (file.get() < 0) ThrowCannotCreate(path, SystemErrorDescription(errno));
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        ThrowCannotCreate(path, FileInUseDescription());
    struct stat info {};
    if (fstat(file.get(), &info) != 0) ThrowCannotCreate(path, SystemErrorDescription(errno));
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        // Holding a pipe's read end ourselves would swallow the text, and no reader leaving
        // would ever stop us: write through a write-only descriptor, as any writer does.
        const int writer = open(("/proc/self/fd/" + std::to_string(file.get())).c_str(),
                                O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (writer < 0) ThrowCannotCreate(path, SystemErrorDescription(errno));
        file.Replace(writer);
    }
    if (S_ISREG(info.st_mode) && info.st_size != 0 && ftruncate(file.get(), 0) != 0)
        ThrowCannotCreate(path, SystemErrorDescription(errno));
    WriteAll(file.get(), text);
    if (!file.Close()) throw ConversionError(kWriteError);
}

}  // namespace tarnwell
