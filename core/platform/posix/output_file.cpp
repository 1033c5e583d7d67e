#include "core/platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "core/platform/posix/file_writing.h"
#include "core/platform/posix/system_handle.h"
#include "core/platform/system_failure.h"

namespace tarnwell {

namespace {

// Writing a large text in pieces of this size keeps the kernel's page-cache bookkeeping
// and dirty-page throttling in small steps; one huge write is often several times slower.
constexpr std::size_t kLargestWrite = 1 << 20;

std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
    return step == 0 ? value : (value + step - 1) / step * step;
}

}  // namespace

int ReasonTextWillNotFit(int fd, std::uint64_t textSize, std::uint64_t freedBytes) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        textSize > limit.rlim_cur)
        return EFBIG;
    struct statvfs disk {};
    if (fstatvfs(fd, &disk) != 0 || disk.f_blocks == 0) return 0;  // the system cannot say
    // The blocks kept back for root are root's to use.
    const std::uint64_t freeBlocks = geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    const std::uint64_t room = freeBlocks * disk.f_frsize + freedBytes;
    return RoundUp(textSize, disk.f_frsize) > room ? ENOSPC : 0;
}

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = write(fd, text.data(), std::min(text.size(), kLargestWrite));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw SystemFailure(FailedStep::Write, std::nullopt, errno);
        // A device that takes nothing and says nothing is full.
        if (written == 0) throw SystemFailure(FailedStep::Write, std::nullopt, ENOSPC);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void StandardOutput::Write(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

void OutputFile::Write(std::string_view text) { WriteAll(Fd(fd_), text); }

void ReportFileSizeLimitAsWriteError() { signal(SIGXFSZ, SIG_IGN); }

void ReportClosedPipeAsWriteError() { signal(SIGPIPE, SIG_IGN); }

OutputFile::OutputFile(const std::filesystem::path& path, InputFile* input)
    : path_(path), fd_(OwnFd(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666))) {
    // No O_TRUNC: a file is emptied only once we hold its lock and know the text fits.
    if (!fd_.valid()) throw SystemFailure(FailedStep::Create, path, errno);
    struct stat info {};
    if (fstat(Fd(fd_), &info) != 0) throw SystemFailure(FailedStep::Create, path, errno);
    regular_ = S_ISREG(info.st_mode);
    size_ = static_cast<std::uint64_t>(info.st_size);
    heldBytes_ = static_cast<std::uint64_t>(info.st_blocks) * 512;
    if (input) {
        struct stat read {};
        isInput_ = fstat(Fd(input->fd_), &read) == 0 && read.st_dev == info.st_dev &&
                   read.st_ino == info.st_ino;
    }
    if (!regular_) return;
    // Our own shared lock on the input would refuse the exclusive one on another descriptor:
    // the input's lock becomes exclusive instead, and is held as long as the input is open.
    const int lockHolder = isInput_ ? Fd(input->fd_) : Fd(fd_);
    if (flock(lockHolder, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw SystemFailure::FileInUse(FailedStep::Create, path);
}

bool OutputFile::HasRoomFor(std::uint64_t textSize) const {
    return !regular_ || ReasonTextWillNotFit(Fd(fd_), textSize, heldBytes_) == 0;
}

void OutputFile::EmptyFor(std::uint64_t textSize) {
    if (!regular_) return;
    if (const int reason = ReasonTextWillNotFit(Fd(fd_), textSize, heldBytes_))
        throw SystemFailure(FailedStep::Create, path_, reason);
    if (size_ != 0 && ftruncate(Fd(fd_), 0) != 0)
        throw SystemFailure(FailedStep::Create, path_, errno);
}

void OutputFile::Close() {
    if (!fd_.Close()) throw SystemFailure(FailedStep::Write, std::nullopt, errno);
}

}  // namespace tarnwell
