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

#include "core/conversion_error.h"
#include "core/platform/available_memory.h"
#include "core/platform/system_messages.h"

namespace tarnwell {

namespace {

// Reading in pieces of this size is markedly faster here than one read of the whole file.
constexpr std::uint64_t kLargestRead = 1 << 20;
// Reads of unknown length check memory again after each such step.
constexpr std::uint64_t kGrowthStep = 64 << 20;

// Files of /proc, /sys, cgroup and other pseudo file systems are regular but report a size
// that is not their content's, often 0; an empty file read to its end costs one read.
bool SizeIsTrustworthy(int fd, const struct stat& info) {
    if (!S_ISREG(info.st_mode) || info.st_size == 0) return false;
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return true;
    return fs.f_type != PROC_SUPER_MAGIC && fs.f_type != SYSFS_MAGIC;
}

}  // namespace

InputFile::InputFile(int fd) : fd_(fd) {}

InputFile::InputFile(const std::filesystem::path& path) : InputFile(Open(path)) {}

InputFile InputFile::Open(const std::filesystem::path& path) {
    const auto openError = [&](int error) {
        return ConversionError(CannotOpenFileMessage(path, SystemErrorDescription(error)));
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw openError(errno);
    InputFile input(fd);
    // Others may read along with us, but nobody writes while we read. The size is taken
    // only once we hold the lock, so a writer that finished just before cannot cut it short.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw ConversionError(CannotOpenFileMessage(path, FileInUseDescription()));
    input.Inspect(openError);
    return input;
}

InputFile InputFile::StandardInput() {
    const auto openError = [](int error) {
        return ConversionError(CannotOpenStandardInputMessage(SystemErrorDescription(error)));
    };
    const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) throw openError(errno);
    InputFile input(fd);
    input.Inspect(openError);
    // What was read of it already is not ours to count.
    if (input.knownSize_ && lseek(fd, 0, SEEK_CUR) != 0) input.knownSize_.reset();
    return input;
}

void InputFile::Inspect(const std::function<ConversionError(int)>& openError) {
    struct stat info {};
    if (fstat(fd_.get(), &info) != 0) throw openError(errno);
    if (S_ISDIR(info.st_mode)) throw openError(EISDIR);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    if (SizeIsTrustworthy(fd_.get(), info)) knownSize_ = static_cast<std::uint64_t>(info.st_size);
}

void InputFile::Close() { fd_.Reset(); }

void InputFile::CheckKnownSizeWithinLimit() const {
    if (knownSize_ && *knownSize_ > kMaxInputSize) throw ConversionError(kInputTooLargeMessage);
}

bool InputFile::IsSameFileAs(int fd) const {
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

PageBuffer InputFile::ReadAll() {
    if (!knownSize_) return ReadToEnd();
    CheckKnownSizeWithinLimit();
    const std::uint64_t size = *knownSize_;
    EnsureMemoryAvailable(size);
    PageBuffer buffer = PageBuffer::Allocate(size);
    buffer.Prepare(0, size);
    for (std::uint64_t done = 0; done < size;)
        done += ReadChunk(buffer.data() + done, static_cast<std::size_t>(size - done));
    buffer.set_size(size);
    return buffer;
}

std::size_t InputFile::ReadChunk(char* destination, std::size_t room) {
    if (knownSize_)
        room = static_cast<std::size_t>(std::min<std::uint64_t>(room, *knownSize_ - consumed_));
    if (room == 0) return 0;
    // Some /proc files refuse a read larger than the kernel will buffer at once.
    room = std::min<std::size_t>(room, kLargestRead);
    for (;;) {
        const ssize_t got = read(fd_.get(), destination, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 || (got == 0 && knownSize_)) throw ConversionError(kReadErrorMessage);
        consumed_ += static_cast<std::uint64_t>(got);
        return static_cast<std::size_t>(got);
    }
}

PageBuffer InputFile::ReadToEnd() {
    // Room for one byte past the limit tells a stream that is too large from one that just
    // fits. The buffer grows a step at a time, each step checked against free memory.
    constexpr std::uint64_t kMostRoom = kMaxInputSize + 1;
    PageBuffer buffer;
    std::uint64_t done = 0;
    for (;;) {
        if (done == buffer.capacity()) {
            EnsureMemoryAvailable(kGrowthStep);
            buffer.Grow(std::min(buffer.capacity() + kGrowthStep, kMostRoom));
        }
        const std::size_t got = ReadChunk(buffer.data() + done, buffer.capacity() - done);
        if (got == 0) break;
        done += got;
        if (done > kMaxInputSize) throw ConversionError(kInputTooLargeMessage);
    }
    buffer.set_size(done);
    return buffer;
}

}  // namespace tarnwell
