#include "core/platform/staged_output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "core/conversion_error.h"
#include "core/platform/output_file.h"

namespace tarnwell {

namespace {

bool NamesSomething(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// File systems on which blocks reserved by fallocate are the blocks a write through the
// mapping then fills, so no page fault can meet a full disk. Elsewhere (copy-on-write file
// systems, ones that do not reserve) a full disk would strike the mapping with SIGBUS.
bool ReservesForMappedWrites(int fd) {
    struct statfs fs {};
    if (fstatfs(fd, &fs) != 0) return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
        case EXT4_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            return true;
        default:
            return false;
    }
}

// A reservation past the file-size limit (ulimit -f) would not fail but end the process.
bool WithinFileSizeLimit(std::size_t size) {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    return limit.rlim_cur == RLIM_INFINITY || size <= limit.rlim_cur;
}

// Linking an unnamed file by its descriptor needs a privilege; its /proc entry does not.
bool LinkAt(int fd, const std::filesystem::path& path) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Programs that watch the folder wait for a file to be closed after writing under its own
// name, which a file linked whole never is: open and close it once for them.
void AnnounceWritten(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) close(fd);
}

}  // namespace

StagedOutput::StagedOutput(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}

std::optional<StagedOutput> StagedOutput::Begin(const std::filesystem::path& path,
                                                std::size_t capacity) {
    if (capacity == 0 || !WithinFileSizeLimit(capacity)) return std::nullopt;
    if (path.empty() || !path.has_filename() || NamesSomething(path)) return std::nullopt;
    const int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return std::nullopt;
    StagedOutput staged(path, fd);
    if (!ReservesForMappedWrites(fd)) return std::nullopt;
    // As any writer of the output would, and before the file can be seen under its name.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return std::nullopt;
    // Blocks reserved now cannot run out later, when a full disk would strike a page of the
    // mapping with SIGBUS instead of failing a call.
    if (fallocate(fd, 0, 0, static_cast<off_t>(capacity)) != 0) return std::nullopt;
    staged.buffer_ = PageBuffer::MapFile(fd, capacity);
    if (staged.buffer_.data() == nullptr) return std::nullopt;
    return staged;
}

StagedOutput::~StagedOutput() {
    buffer_.reset();
    // An unnamed file goes with its last descriptor.
    if (fd_ >= 0) close(fd_);
}

StagedOutput::StagedOutput(StagedOutput&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(std::exchange(other.fd_, -1)),
      buffer_(std::move(other.buffer_)) {}

void StagedOutput::Publish() {
    const std::size_t size = buffer_.size();
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) throw ConversionError(kWriteError);
    if (!LinkAt(fd_, path_)) {
        // The name was taken meanwhile, or cannot be linked: write the ordinary way, which
        // reports what is wrong with the path.
        WriteWholeFile(path_, buffer_.view());
        return;
    }
    buffer_.reset();
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0 && errno != EINTR) throw ConversionError(kWriteError);
    AnnounceWritten(path_);
}

}  // namespace tarnwell
