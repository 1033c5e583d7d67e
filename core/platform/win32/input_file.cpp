#include "core/platform/input_file.h"

#include <algorithm>
#include <utility>

#include "core/platform/system_failure.h"
#include "core/platform/win32/file_io.h"
#include "core/platform/win32/system_handle.h"

namespace tarnwell {

namespace {

// Whether the path names a folder, which CreateFileW refuses with "Access is denied".
bool IsFolder(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

InputFile::InputFile(Descriptor fd) : fd_(std::move(fd)) {}

InputFile::InputFile(const std::filesystem::path& path) : InputFile(Open(path)) {}

InputFile InputFile::Open(const std::filesystem::path& path) {
    // Others may read along with us, but nobody writes while we read: the share mode is the
    // lock, taken with the open itself. A file open for writing elsewhere is refused.
    const HANDLE file = CreateFileW(WidePath(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            throw SystemFailure::FileInUse(FailedStep::Open, path);
        if (error == ERROR_ACCESS_DENIED && IsFolder(path))
            throw SystemFailure(FailedStep::Open, path, kErrorDirectoryNotSupported);
        throw SystemFailure(FailedStep::Open, path, static_cast<int>(error));
    }
    InputFile input(OwnHandle(file));
    input.Inspect(path);
    return input;
}

InputFile InputFile::StandardInput() {
    HANDLE own = INVALID_HANDLE_VALUE;
    const HANDLE standard = GetStdHandle(STD_INPUT_HANDLE);
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE ||
        !DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), &own, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        throw SystemFailure(FailedStep::Open, std::nullopt, static_cast<int>(GetLastError()));
    InputFile input(OwnHandle(own));
    input.Inspect(std::nullopt);
    if (input.knownSize_) {
        // What was read of it already is not ours to count; reading goes on from there.
        LARGE_INTEGER zero{}, at{};
        if (!SetFilePointerEx(own, zero, &at, FILE_CURRENT) || at.QuadPart != 0)
            input.knownSize_.reset();
    }
    return input;
}

void InputFile::Inspect(const std::optional<std::filesystem::path>& path) {
    const HANDLE file = Handle(fd_);
    if (!IsDiskFile(file)) return;
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info))
        throw SystemFailure(FailedStep::Open, path, static_cast<int>(GetLastError()));
    if (info.Directory) throw SystemFailure(FailedStep::Open, path, kErrorDirectoryNotSupported);
    // An empty file read to its end costs one read.
    if (info.EndOfFile.QuadPart > 0)
        knownSize_ = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
}

void InputFile::Close() { fd_.Reset(); }

std::span<const char> InputFile::Next(std::span<char> room) {
    std::size_t most = room.size();
    if (knownSize_)
        most = static_cast<std::size_t>(std::min<std::uint64_t>(most, *knownSize_ - consumed_));
    if (most == 0) return {};
    const std::size_t got = ReadSome(Handle(fd_), room.first(most), std::nullopt);
    // A file that ends before its size gives the system no reason to tell: we tell it.
    if (got == 0 && knownSize_) throw SystemFailure::EndedEarly(FailedStep::Read);
    consumed_ += got;
    return room.first(got);
}

std::uint64_t InputFile::Skip(std::uint64_t count, std::span<char> room) {
    if (!knownSize_) return ByteSource::Skip(count, room);
    const std::uint64_t skipped = std::min(count, *knownSize_ - consumed_);
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(skipped);
    if (skipped != 0 && !SetFilePointerEx(Handle(fd_), distance, nullptr, FILE_CURRENT))
        throw SystemFailure(FailedStep::Read, std::nullopt, static_cast<int>(GetLastError()));
    consumed_ += skipped;
    return skipped;
}

}  // namespace tarnwell
