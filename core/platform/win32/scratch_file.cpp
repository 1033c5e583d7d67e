/*
 * Keeps bytes in a temporary file that is deleted when its handle closes, and gives them back from
 * the start; written_ and read_ count each side's progress.
 */
#include "core/platform/scratch_file.h"

#include <algorithm>

#include "core/platform/system_failure.h"
#include "core/platform/win32/file_io.h"
#include "core/platform/win32/staged_file.h"
#include "core/platform/win32/system_handle.h"

namespace tarnwell {

std::optional<ScratchFile> ScratchFile::Create() {
    Descriptor fd = CreateTemporaryFile();
    if (!fd.valid()) return std::nullopt;
    return ScratchFile(std::move(fd));
}

bool ScratchFile::HasRoomFor(std::uint64_t size) const {
    return ReasonTextWillNotFit(Handle(fd_), size, 0) == 0;
}

void ScratchFile::Write(std::string_view bytes) {
    WriteAllAt(Handle(fd_), bytes, std::nullopt);
    written_ += bytes.size();
}

std::span<const char> ScratchFile::Next(std::span<char> room) {
    // With 10 bytes written, 8 read and room for 4, this asks for 2.
    const std::size_t most =
        static_cast<std::size_t>(std::min<std::uint64_t>(room.size(), written_ - read_));
    if (most == 0) return {};
    const std::size_t got = ReadSome(Handle(fd_), room.first(most), read_);
    // Bytes counted in written_ are still due here, so a read of 0 is a failure, not the end.
    if (got == 0) throw SystemFailure::EndedEarly(FailedStep::Read);
    read_ += got;
    return room.first(got);
}

}  // namespace tarnwell
