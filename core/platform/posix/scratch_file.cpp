/*
 * Keeps bytes in a temporary file that has no name. Write adds to the file and counts in written_
 * what it was given; Next reads with pread at read_, which leaves the descriptor's file position
 * alone. The difference of the two counters is what is left to read, and each moves only after its
 * call has succeeded.
 */
#include "core/platform/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/platform/posix/file_writing.h"
#include "core/platform/posix/system_handle.h"
#include "core/platform/system_failure.h"

namespace tarnwell {

std::optional<ScratchFile> ScratchFile::Create() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    Descriptor fd = OwnFd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd.valid()) return std::nullopt;
    return ScratchFile(std::move(fd));
}

bool ScratchFile::HasRoomFor(std::uint64_t size) const {
    return ReasonTextWillNotFit(Fd(fd_), size, 0) == 0;
}

void ScratchFile::Write(std::string_view bytes) {
    WriteAll(Fd(fd_), bytes);
    written_ += bytes.size();
}

std::span<const char> ScratchFile::Next(std::span<char> room) {
    const std::size_t most =
        static_cast<std::size_t>(std::min<std::uint64_t>(room.size(), written_ - read_));
    // Nothing left, or a `room` of no size. Asking pread for 0 bytes would return 0 and be taken
    // below for a file that ended early.
    if (most == 0) return {};
    for (;;) {
        const ssize_t got = pread(Fd(fd_), room.data(), most, static_cast<off_t>(read_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw SystemFailure(FailedStep::Read, std::nullopt, errno);
        if (got == 0) throw SystemFailure::EndedEarly(FailedStep::Read);
        read_ += static_cast<std::uint64_t>(got);
        return room.first(static_cast<std::size_t>(got));
    }
}

}  // namespace tarnwell
