#include "core/platform/pending_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "core/platform/posix/ending_signals.h"
#include "core/platform/posix/file_writing.h"
#include "core/platform/posix/system_handle.h"
#include "core/platform/system_failure.h"

namespace tarnwell {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

std::atomic<bool> filesAsideRefused{false};

Descriptor OpenUnnamedIn(const std::filesystem::path& folder) {
    if (filesAsideRefused) return {};
    return OwnFd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666));
}

// The path the open descriptor was reached by, links resolved, so that a file replaced
// through a symbolic link is replaced where it stands and the link stays.
std::filesystem::path ResolvedPath(const Descriptor& file, const std::filesystem::path& fallback) {
    std::error_code error;
    const auto target =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(Fd(file)), error);
    return !error && target.is_absolute() ? target : fallback;
}

// Linking a file without a name by its descriptor needs a privilege; its /proc entry does
// not. Fails with EEXIST when the name is taken.
bool LinkAt(const Descriptor& file, const std::filesystem::path& path) {
    const int fd = Fd(file);
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno == EEXIST) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// The name the whole text takes for the instant before its rename: the output's own name
// with our mark, which tells whose it is should a kill leave it, or, where that would pass
// the folder's limit on a name's length (an output name near it), our mark alone.
std::string AsideName(const std::string& outputName, unsigned attempt, long nameMax) {
    const std::string mark =
        ".tarnwell-" + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".tmp";
    const std::string named = "." + outputName + mark;
    return nameMax < 0 || named.size() <= static_cast<std::size_t>(nameMax) ? named : mark;
}

// Programs that watch the folder wait for a file to be closed after writing under its own
// name, which a file linked whole never is: open and close it once for them.
void AnnounceWritten(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) close(fd);
}

// Copies the first `size` bytes of the file `from` to `sink`.
void CopyContent(const Descriptor& from, std::uint64_t size, TextSink& sink) {
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<char> piece(kPiece);
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t got =
            pread(Fd(from), piece.data(), std::min<std::uint64_t>(kPiece, size - done),
                  static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw SystemFailure(FailedStep::Read, std::nullopt, errno);
        if (got == 0) throw SystemFailure::EndedEarly(FailedStep::Read);
        sink.Write({piece.data(), static_cast<std::size_t>(got)});
        done += static_cast<std::uint64_t>(got);
    }
}

}  // namespace

void RefuseFilesAsideForTesting(bool refuse) { filesAsideRefused = refuse; }

bool PathIsFree(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

PendingOutput::PendingOutput(std::filesystem::path path, std::filesystem::path target,
                             Descriptor fd)
    : path_(std::move(path)), target_(std::move(target)), fd_(std::move(fd)) {}

std::optional<PendingOutput> PendingOutput::Begin(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename()) return std::nullopt;
    Descriptor fd = OpenUnnamedIn(FolderOf(path));
    if (!fd.valid()) return std::nullopt;
    return PendingOutput(path, path, std::move(fd));
}

std::optional<PendingOutput> PendingOutput::BeginReplacing(const OutputFile& existing) {
    const std::filesystem::path target = ResolvedPath(existing.fd_, existing.path_);
    if (!existing.regular_ || !target.has_filename()) return std::nullopt;
    Descriptor fd = OpenUnnamedIn(FolderOf(target));
    if (!fd.valid()) return std::nullopt;
    PendingOutput pending(existing.path_, target, std::move(fd));
    if (!pending.TakeIdentityOf(existing.fd_)) return std::nullopt;
    return pending;
}

std::optional<PendingOutput> PendingOutput::BeginScratch(const OutputFile& existing) {
    if (!existing.regular_) return std::nullopt;
    const std::filesystem::path target = ResolvedPath(existing.fd_, existing.path_);
    // Away from the output's disk where we can: a file written in place is often there for
    // want of room, and its content would need it twice.
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    Descriptor fd = error ? Descriptor() : OpenUnnamedIn(temporary);
    if (!fd.valid()) fd = OpenUnnamedIn(FolderOf(target));
    if (!fd.valid()) return std::nullopt;
    return PendingOutput(existing.path_, target, std::move(fd));
}

bool PendingOutput::TakeIdentityOf(const Descriptor& existing) {
    struct stat old {
    }, made{};
    if (fstat(Fd(existing), &old) != 0 || fstat(Fd(fd_), &made) != 0) return false;
    // Other links would keep the old bytes; another file system's file cannot be renamed over.
    if (old.st_nlink > 1 || old.st_dev != made.st_dev) return false;
    // Only root may give a file away: a file of another owner is written in place instead.
    if ((old.st_uid != made.st_uid || old.st_gid != made.st_gid) &&
        fchown(Fd(fd_), old.st_uid, old.st_gid) != 0)
        return false;
    return fchmod(Fd(fd_), old.st_mode & 07777) == 0;
}

bool PendingOutput::HasRoomFor(std::uint64_t leastSize) const {
    return ReasonTextWillNotFit(Fd(fd_), leastSize, 0) == 0;
}

void PendingOutput::CheckRoomFor(std::uint64_t leastSize) const {
    if (const int reason = ReasonTextWillNotFit(Fd(fd_), leastSize, 0))
        throw SystemFailure(FailedStep::Create, path_, reason);
}

void PendingOutput::Write(std::string_view text) {
    WriteAll(Fd(fd_), text);
    size_ += text.size();
}

void PendingOutput::FinishLinked() {
    if (!fd_.Close()) throw SystemFailure(FailedStep::Write, std::nullopt, errno);
    AnnounceWritten(target_);
}

bool PendingOutput::PublishNew() {
    if (LinkAt(fd_, target_)) {
        FinishLinked();
        return true;
    }
    if (errno == EEXIST) return false;
    // It cannot be linked: its content is copied to a file made for it, never over another.
    std::optional<OutputFile> created = OutputFile::CreateNew(path_);
    if (!created) return false;
    try {
        CopyInto(*created);
    } catch (...) {
        // Ours from its first moment: a copy cut short does not stay.
        created->DiscardIfCreated();
        throw;
    }
    return true;
}

void PendingOutput::CopyInto(OutputFile& existing) {
    existing.EmptyFor(size_);
    CopyContent(fd_, size_, existing);
    existing.Close();
}

void PendingOutput::Publish() {
    if (LinkAt(fd_, target_)) return FinishLinked();
    // The name was taken meanwhile, or cannot be linked: the file there is replaced as any
    // existing output is, which reports what is wrong with the path.
    OutputFile existing(path_);
    PendingOutput replacement(path_, ResolvedPath(existing.fd_, path_), std::move(fd_));
    replacement.size_ = size_;
    if (existing.regular_ && replacement.TakeIdentityOf(existing.fd_)) {
        replacement.Replace(existing);
        return;
    }
    replacement.CopyInto(existing);
}

void PendingOutput::Replace(OutputFile& existing) {
    RenameOver();
    existing.fd_.Reset();
}

void PendingOutput::RenameOver() {
    // A name of our own in the same folder, then one rename straight after: the path names
    // either the old file or the new one at every moment. Signals that would end us wait
    // until the rename is done, so only a SIGKILL between the two steps could leave the name
    // of our own behind.
    const std::filesystem::path folder = FolderOf(target_);
    const long nameMax = pathconf(folder.c_str(), _PC_NAME_MAX);
    {
        const EndingSignalsHeldOff heldOff;
        std::filesystem::path aside;
        for (unsigned attempt = 0;; ++attempt) {
            aside = folder / AsideName(target_.filename().native(), attempt, nameMax);
            if (LinkAt(fd_, aside)) break;
            if (errno != EEXIST || attempt == 100)
                throw SystemFailure(FailedStep::Create, path_, errno);
        }
        if (rename(aside.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            unlink(aside.c_str());
            throw SystemFailure(FailedStep::Create, path_, error);
        }
    }
    FinishLinked();
}

}  // namespace tarnwell
