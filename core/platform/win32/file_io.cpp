/*
 * Reads, writes and queries files through Windows handles. ReadSome and WriteAllAt use the place
 * an offset names or, without one, the handle's own position, as a pipe needs. Their failures are
 * raised as SystemFailure, while the queries answer with a plain value when the system cannot
 * tell. ReasonTextWillNotFit relies on FinalPathOf to learn which volume a handle is on.
 */
#include "core/platform/win32/file_io.h"

#include <algorithm>
#include <string>

#include "core/platform/system_failure.h"

namespace tarnwell {

namespace {

// One call reads or writes at most this much: a DWORD counts it, and smaller pieces keep the
// cache manager's work in steps.
constexpr std::size_t kLargestPiece = 1 << 20;

// Splits the offset into two halves of 32 bits: 0x100000010 gives Offset 0x10 and OffsetHigh 1.
OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

// 5000 in steps of 4096 is (5000 + 4095) / 4096 = 2 steps, so 8192. A step of 0, an unknown
// cluster size, leaves the value as it is.
std::uint64_t RoundUp(std::uint64_t value, std::uint64_t step) {
    return step == 0 ? value : (value + step - 1) / step * step;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
    return FileIdentity{
        info.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
        info.nNumberOfLinks};
}

bool IsDiskFile(HANDLE file) { return GetFileType(file) == FILE_TYPE_DISK; }

std::size_t ReadSome(HANDLE file, std::span<char> room, std::optional<std::uint64_t> offset) {
    // The limit is applied before the cast: a room of exactly 4 GiB would otherwise turn into a
    // DWORD of 0, and the read would look like the end of the file.
    const DWORD most = static_cast<DWORD>(std::min(room.size(), kLargestPiece));
    DWORD got = 0;
    OVERLAPPED where = At(offset.value_or(0));
    if (ReadFile(file, room.data(), most, &got, offset ? &where : nullptr)) return got;
    const DWORD error = GetLastError();
    // The writer of a pipe has closed it, or the file ends: the end, not a failure.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    throw SystemFailure(FailedStep::Read, std::nullopt, static_cast<int>(error));
}

void WriteAllAt(HANDLE file, std::string_view text, std::optional<std::uint64_t> offset) {
    while (!text.empty()) {
        const DWORD most = static_cast<DWORD>(std::min(text.size(), kLargestPiece));
        DWORD written = 0;
        // Made anew for each piece, since the offset moves on by what the last one wrote.
        OVERLAPPED where = At(offset.value_or(0));
        if (!WriteFile(file, text.data(), most, &written, offset ? &where : nullptr))
            throw SystemFailure(FailedStep::Write, std::nullopt, static_cast<int>(GetLastError()));
        // A device that takes nothing and says nothing is full.
        if (written == 0) throw SystemFailure(FailedStep::Write, std::nullopt, ERROR_DISK_FULL);
        text.remove_prefix(written);
        if (offset) *offset += written;
    }
}

// Gives 0 both when the text fits and when the system cannot say, so 0 is no promise that the
// write will succeed.
DWORD ReasonTextWillNotFit(HANDLE file, std::uint64_t textSize, std::uint64_t freedBytes) {
    const std::filesystem::path path = FinalPathOf(file, {});
    if (path.empty()) return 0;
    ULARGE_INTEGER available{}, total{}, free{};
    const std::wstring folder = path.parent_path().native();
    if (!GetDiskFreeSpaceExW(folder.c_str(), &available, &total, &free) || total.QuadPart == 0)
        return 0;  // the system cannot say
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    std::uint64_t cluster = 0;
    const std::wstring root = path.root_path().native();
    if (GetDiskFreeSpaceW(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                          &clusters))
        cluster = static_cast<std::uint64_t>(sectorsPerCluster) * bytesPerSector;
    // `available` is what this user may still take, which a quota can make less than `free`. With
    // clusters of 4096, a text of 5000 needs 8192, and 4096 available plus 4096 freed is just
    // enough.
    const std::uint64_t room = available.QuadPart + freedBytes;
    return RoundUp(textSize, cluster) > room ? ERROR_DISK_FULL : 0;
}

std::filesystem::path FinalPathOf(HANDLE file, const std::filesystem::path& fallback) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return fallback;
        // On success the length leaves out the closing null and is below the buffer's size; a
        // buffer too small gets the size needed instead. The loop asks again after growing, as the
        // name may have changed in between.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(length + 1);
    }
    // The system's form, \\?\C:\... or \\?\UNC\server\..., in the form users and the
    // rename by handle take.
    if (name.starts_with(LR"(\\?\UNC\)")) return LR"(\\)" + name.substr(8);
    // Tested after the UNC form, which begins the same way and would be left here as
    // "UNC\server\...".
    if (name.starts_with(LR"(\\?\)")) return name.substr(4);
    return name;
}

}  // namespace tarnwell
