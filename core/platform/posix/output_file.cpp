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
#include <utility>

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

// A file the name is given to again and again as we open it is in use.
constexpr int kOpenAttempts = 8;

// Whether `path` still names the file of `opened`.
bool PathNames(const std::filesystem::path& path, const struct stat& opened) {
    struct stat named {};
    return stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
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

OutputFile::OutputFile(const std::filesystem::path& path, InputFile* input) : path_(path) {
    for (int attempt = 1; !OpenAndLock(input); ++attempt) {
        // Another converter gave the name to its new file between our open and our lock, and
        // did so every time: its text is being written there now.
        if (attempt == kOpenAttempts) throw SystemFailure::FileInUse(FailedStep::Create, path);
    }
}

OutputFile::OutputFile(const std::filesystem::path& path, Descriptor fd)
    : path_(path), fd_(std::move(fd)), regular_(true) {}

std::optional<OutputFile> OutputFile::CreateNew(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno == EEXIST) return std::nullopt;
    if (fd < 0) throw SystemFailure(FailedStep::Create, path, errno);
    OutputFile created(path, OwnFd(fd));
    created.created_ = true;
    // Ours from its first moment: a converter that opened it meanwhile would be reading it.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw SystemFailure::FileInUse(FailedStep::Create, path);
    return created;
}

bool OutputFile::OpenAndLock(InputFile* input) {
    // No O_TRUNC: a file is emptied only once we hold its lock and know the text fits. Made
    // exclusively where it can be, so that we know the file is of our making.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;
    fd_ = OwnFd(open(path_.c_str(), kFlags | O_EXCL, 0666));
    created_ = fd_.valid();
    if (!created_ && errno == EEXIST) fd_ = OwnFd(open(path_.c_str(), kFlags, 0666));
    if (!fd_.valid()) throw SystemFailure(FailedStep::Create, path_, errno);
    struct stat info {};
    if (fstat(Fd(fd_), &info) != 0) throw SystemFailure(FailedStep::Create, path_, errno);
    regular_ = S_ISREG(info.st_mode);
    size_ = static_cast<std::uint64_t>(info.st_size);
    heldBytes_ = static_cast<std::uint64_t>(info.st_blocks) * 512;
    isInput_ = false;
    if (input) {
        struct stat read {};
        isInput_ = fstat(Fd(input->fd_), &read) == 0 && read.st_dev == info.st_dev &&
                   read.st_ino == info.st_ino;
    }
    input_ = isInput_ ? input : nullptr;
    if (!regular_) return true;
    // Our own shared lock on the input would refuse the exclusive one on another descriptor:
    // the input's lock becomes exclusive instead, and is held as long as the input is open.
    const int lockHolder = isInput_ ? Fd(input->fd_) : Fd(fd_);
    if (flock(lockHolder, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw SystemFailure::FileInUse(FailedStep::Create, path_);
    // A converter that replaced the file whole before we locked it has left us its old,
    // nameless file: the text belongs under the name, in the file the name now holds.
    return PathNames(path_, info);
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

void OutputFile::DiscardIfCreated() noexcept {
    if (!created_ || !fd_.valid()) return;
    struct stat opened {};
    if (fstat(Fd(fd_), &opened) == 0 && PathNames(path_, opened)) unlink(path_.c_str());
    fd_.Reset();
}

}  // namespace tarnwell
