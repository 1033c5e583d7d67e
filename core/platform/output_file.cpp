#include "core/platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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

[[noreturn]] void ThrowCannotCreate(const std::filesystem::path& path, const std::string& reason) {
    throw ConversionError(CannotCreateFileMessage(path, reason));
}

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
        if (written <= 0) throw ConversionError(kWriteErrorMessage);
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReportFileSizeLimitAsWriteError() { signal(SIGXFSZ, SIG_IGN); }

void ReportClosedPipeAsWriteError() { signal(SIGPIPE, SIG_IGN); }

OutputFile::OutputFile(const std::filesystem::path& path)
    : path_(path), fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666)) {
    // No O_TRUNC: a file is emptied only once we hold its lock and know the text fits.
    if (!fd_.valid()) ThrowCannotCreate(path, SystemErrorDescription(errno));
    if (fstat(fd_.get(), &info_) != 0) ThrowCannotCreate(path, SystemErrorDescription(errno));
    if (S_ISREG(info_.st_mode) && flock(fd_.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        ThrowCannotCreate(path, FileInUseDescription());
}

void OutputFile::EmptyFor(std::uint64_t textSize) {
    if (!S_ISREG(info_.st_mode)) return;
    // The blocks the file holds now come free when it is emptied.
    const auto held = static_cast<std::uint64_t>(info_.st_blocks) * 512;
    if (const int reason = ReasonTextWillNotFit(fd_.get(), textSize, held))
        ThrowCannotCreate(path_, SystemErrorDescription(reason));
    if (info_.st_size != 0 && ftruncate(fd_.get(), 0) != 0)
        ThrowCannotCreate(path_, SystemErrorDescription(errno));
}

void OutputFile::Close() {
    if (!fd_.Close()) throw ConversionError(kWriteErrorMessage);
}

}  // namespace tarnwell
