#include "core/platform/pending_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/conversion_error.h"
#include "core/platform/output_file.h"
#include "core/platform/system_messages.h"

namespace tarnwell {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Linking a file without a name by its descriptor needs a privilege; its /proc entry does
// not. Fails with EEXIST when the name is taken.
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

// Copies the first `size` bytes of the file `from` to `sink`.
void CopyContent(int from, std::uint64_t size, TextSink& sink) {
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<char> piece(kPiece);
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t got = pread(from, piece.data(), std::min<std::uint64_t>(kPiece, size - done),
                                  static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw ConversionError(kReadErrorMessage);
        sink.Write({piece.data(), static_cast<std::size_t>(got)});
        done += static_cast<std::uint64_t>(got);
    }
}

}  // namespace

bool PathIsFree(const std::filesystem::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

PendingOutput::PendingOutput(std::filesystem::path path, Descriptor fd)
    : path_(std::move(path)), fd_(std::move(fd)) {}

std::optional<PendingOutput> PendingOutput::Begin(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename()) return std::nullopt;
    Descriptor fd(open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd.valid()) return std::nullopt;
    return PendingOutput(path, std::move(fd));
}

void PendingOutput::CheckRoomFor(std::uint64_t leastSize) const {
    if (const int reason = ReasonTextWillNotFit(fd_.get(), leastSize, 0))
        throw ConversionError(CannotCreateFileMessage(path_, SystemErrorDescription(reason)));
}

void PendingOutput::Write(std::string_view text) {
    WriteAll(fd_.get(), text);
    size_ += text.size();
}

void PendingOutput::Publish() {
    if (!LinkAt(fd_.get(), path_)) {
        // The name was taken meanwhile, or cannot be linked: write the content where the
        // name stands, which reports what is wrong with the path.
        OutputFile output(path_);
        output.EmptyFor(size_);
        CopyContent(fd_.get(), size_, output);
        output.Close();
        return;
    }
    if (!fd_.Close()) throw ConversionError(kWriteErrorMessage);
    AnnounceWritten(path_);
}

void PendingOutput::ReplaceFile(const struct stat& replaced) {
    // Only root may give a file away; anyone else keeps the new file as their own, and then
    // without the set-user and set-group bits, which would lend their rights to the wrong one.
    const bool ownerKept = fchown(fd_.get(), replaced.st_uid, replaced.st_gid) == 0;
    fchmod(fd_.get(), replaced.st_mode & (ownerKept ? 07777 : 0777));
    // A name of our own in the same folder, then one rename: the path names either the old
    // file or the new one at every moment.
    const std::filesystem::path folder = FolderOf(path_);
    std::filesystem::path aside;
    for (unsigned attempt = 0;; ++attempt) {
        aside = folder / ("." + path_.filename().native() + "." + std::to_string(getpid()) + "." +
                          std::to_string(attempt) + ".tmp");
        if (LinkAt(fd_.get(), aside)) break;
        if (errno != EEXIST || attempt == 100)
            throw ConversionError(CannotCreateFileMessage(path_, SystemErrorDescription(errno)));
    }
    if (rename(aside.c_str(), path_.c_str()) != 0) {
        const int error = errno;
        unlink(aside.c_str());
        throw ConversionError(CannotCreateFileMessage(path_, SystemErrorDescription(error)));
    }
    if (!fd_.Close()) throw ConversionError(kWriteErrorMessage);
    AnnounceWritten(path_);
}

}  // namespace tarnwell
