#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

// What the Win32 side's files share; not offered to the core.
namespace tarnwell {

// "An operation is not supported on a directory", which MinGW's headers lack.
inline constexpr DWORD kErrorDirectoryNotSupported = 336;

// The path as the wide calls take it.
inline const wchar_t* WidePath(const std::filesystem::path& path) { return path.c_str(); }

// The volume and file index that tell one file from another, or nothing where the system
// cannot say (a console, a pipe).
struct FileIdentity {
    DWORD volume = 0;
    std::uint64_t index = 0;
    DWORD links = 0;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && index == other.index;
    }
};
std::optional<FileIdentity> IdentityOf(HANDLE file);

// Whether the handle is a file on a disk, not a console, a pipe or a device.
bool IsDiskFile(HANDLE file);

// Reads at most `room.size()` bytes at `offset`, or from the handle's position where that is
// nothing (always, for pipes and consoles); 0 at the end. Raises a Read failure.
std::size_t ReadSome(HANDLE file, std::span<char> room, std::optional<std::uint64_t> offset);
// Writes every byte at `offset`, or at the end of what was written so far where `offset` is
// nothing (pipes, consoles). Raises a Write failure.
void WriteAllAt(HANDLE file, std::string_view text, std::optional<std::uint64_t> offset);

// Why a text of `textSize` bytes cannot be written to `file` (ERROR_DISK_FULL past the room
// on its disk, counting `freedBytes` that emptying a file there gives back), or 0 when it
// can or the system cannot say.
DWORD ReasonTextWillNotFit(HANDLE file, std::uint64_t textSize, std::uint64_t freedBytes);

// The path of the open file, links resolved, as the system names it; `fallback` where it
// cannot.
std::filesystem::path FinalPathOf(HANDLE file, const std::filesystem::path& fallback);

}  // namespace tarnwell
