#include "core/platform/input_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "core/platform/posix/system_handle.h"
#include "core/platform/system_failure.h"

namespace tarnwell {

namespace {

// Reading in pieces of this size is markedly faster here than one read of the whole file.
constexpr std::uint64_t kLargestRead = 1 << 20;
// A file replaced this many times while we open it is read as it was last opened.
constexpr int kOpenAttempts = 8;

// Files of /proc, /sys, cgroup and other pseudo file systems are regular but report a size
// that is not their content's, often 0; an empty file read to its end costs one read.
bool SizeIsTrustworthy(int fd, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return false;
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return true;
    return fs.f_type != PROC_SUPER_MAGIC && fs.f_type != SYSFS_MAGIC;
}

// Whether the path still names the open file: a converter that replaced it whole between
// our open and our lock has put its text under the name in a new file.
bool PathStillNames(const std::filesystem::path& path, int fd) {
    struct stat named {
    }, opened{};
    return stat(path.c_str(), &named) != 0 || fstat(fd, &opened) != 0 ||
           (named.st_dev == opened.st_dev && named.st_ino == opened.st_ino);
}

}  // namespace

InputFile::InputFile(Descriptor fd) : fd_(std::move(fd)) {}

InputFile::InputFile(const std::filesystem::path& path) : InputFile(Open(path)) {}

InputFile InputFile::Open(const std::filesystem::path& path) {
    for (int attempt = 1;; ++attempt) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) throw SystemFailure(FailedStep::Open, path, errno);
        InputFile input(OwnFd(fd));
        // Others may read along with us, but nobody writes while we read. The size is taken
        // only once we hold the lock, so a writer that finished just before cannot cut it
        // short.
        if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
            throw SystemFailure::FileInUse(FailedStep::Open, path);
        if (attempt < kOpenAttempts && !PathStillNames(path, fd)) continue;
        input.Inspect(path);
        return input;
    }
}

InputFile InputFile::StandardInput() {
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw SystemFailure(FailedStep::Open, std::nullopt, errno);
    InputFile input(OwnFd(fd));
    input.Inspect(std::nullopt);
    // What was read of it already is not ours to count.
    if (input.knownSize_ && lseek(fd, 0, SEEK_CUR) != 0) input.knownSize_.reset();
    return input;
}

void InputFile::Inspect(const std::optional<std::filesystem::path>& path) {
    struct stat info {};
    if (fstat(Fd(fd_), &info) != 0) throw SystemFailure(FailedStep::Open, path, errno);
    if (S_ISDIR(info.st_mode)) throw SystemFailure(FailedStep::Open, path, EISDIR);
    if (SizeIsTrustworthy(Fd(fd_), info)) knownSize_ = static_cast<std::uint64_t>(info.st_size);
}

void InputFile::Close() { fd_.Reset(); }

std::span<const char> InputFile::Next(std::span<char> room) {
    std::size_t most = room.size();
    if (knownSize_)
        most = static_cast<std::size_t>(std::min<std::uint64_t>(most, *knownSize_ - consumed_));
    if (most == 0) return {};
    // Some /proc files refuse a read larger than the kernel will buffer at once.
    most = std::min<std::size_t>(most, kLargestRead);
    for (;;) {
        const ssize_t got = read(Fd(fd_), room.data(), most);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw SystemFailure(FailedStep::Read, std::nullopt, errno);
        // A file that ends before its size gives the system no reason to tell: we tell it.
        if (got == 0 && knownSize_) throw SystemFailure::EndedEarly(FailedStep::Read);
        consumed_ += static_cast<std::uint64_t>(got);
        return room.first(static_cast<std::size_t>(got));
    }
}

std::uint64_t InputFile::Skip(std::uint64_t count, std::span<char> room) {
    if (!knownSize_) return ByteSource::Skip(count, room);
    const std::uint64_t skipped = std::min(count, *knownSize_ - consumed_);
    if (skipped != 0 && lseek(Fd(fd_), static_cast<off_t>(skipped), SEEK_CUR) < 0)
        throw SystemFailure(FailedStep::Read, std::nullopt, errno);
    consumed_ += skipped;
    return skipped;
}

}  // namespace tarnwell
