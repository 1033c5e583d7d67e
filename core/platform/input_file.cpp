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

constexpr char kReadError[] = "Stream read error";
constexpr char kTooLarge[] = "Out of memory while expanding memory stream";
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

std::uint64_t Saturate(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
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
    if (fstat(fd_, &info) != 0) throw openError(errno);
    if (S_ISDIR(info.st_mode)) throw openError(EISDIR);
    if (SizeIsTrustworthy(fd_, info)) knownSize_ = static_cast<std::uint64_t>(info.st_size);
}

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), knownSize_(other.knownSize_) {}

void InputFile::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

PageBuffer InputFile::ReadAll(
    const std::function<std::uint64_t(std::uint64_t)>& outputSizeAtLeast) {
    if (!knownSize_) return ReadToEnd();
    const std::uint64_t size = *knownSize_;
    if (size > kMaxInputSize) throw ConversionError(kTooLarge);
    EnsureMemoryAvailable(Saturate(size, outputSizeAtLeast ? outputSizeAtLeast(size) : 0));
    PageBuffer buffer = PageBuffer::Allocate(size);
    buffer.Prepare(0, size);
    ReadExactly(buffer.data(), size);
    buffer.set_size(size);
    return buffer;
}

void InputFile::ReadIntoTail(PageBuffer& buffer) {
    const std::uint64_t size = knownSize_.value_or(0);
    if (size > kMaxInputSize) throw ConversionError(kTooLarge);
    if (buffer.capacity() < size) ThrowOutOfMemory();
    buffer.Prepare(buffer.capacity() - size, size);
    ReadExactly(buffer.data() + buffer.capacity() - size, size);
}

void InputFile::ReadExactly(char* destination, std::uint64_t size) {
    std::uint64_t done = 0;
    while (done < size) {
        ssize_t got = read(fd_, destination + done, std::min(size - done, kLargestRead));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw ConversionError(kReadError);
        done += static_cast<std::uint64_t>(got);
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
        // Some /proc files refuse a read larger than the kernel will buffer at once.
        const std::uint64_t room = std::min(buffer.capacity() - done, kLargestRead);
        ssize_t got = read(fd_, buffer.data() + done, room);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ConversionError(kReadError);
        if (got == 0) break;
        done += static_cast<std::uint64_t>(got);
        if (done > kMaxInputSize) throw ConversionError(kTooLarge);
    }
    buffer.set_size(done);
    return buffer;
}

}  // namespace tarnwell
