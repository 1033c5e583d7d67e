#include "core/platform/output_file.h"

#include <utility>

#include "core/platform/system_failure.h"
#include "core/platform/win32/file_io.h"
#include "core/platform/win32/system_handle.h"

namespace tarnwell {

namespace {

// What an output is opened with: writing, and what replacing it needs to know of it.
constexpr DWORD kOutputAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES | READ_CONTROL;

bool IsFolder(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The failure of opening the output at `path`: "Access is denied" for a folder says too little.
SystemFailure CreateFailure(const std::filesystem::path& path, DWORD error) {
    if (error == ERROR_ACCESS_DENIED && IsFolder(path))
        return SystemFailure(FailedStep::Create, path, kErrorDirectoryNotSupported);
    return SystemFailure(FailedStep::Create, path, static_cast<int>(error));
}

}  // namespace

void StandardOutput::Write(std::string_view text) {
    WriteAllAt(GetStdHandle(STD_OUTPUT_HANDLE), text, std::nullopt);
}

void OutputFile::Write(std::string_view text) { WriteAllAt(Handle(fd_), text, std::nullopt); }

// Windows has neither a file-size limit nor SIGPIPE: a write to a pipe whose reader has left
// fails with ERROR_NO_DATA.
void ReportFileSizeLimitAsWriteError() {}
void ReportClosedPipeAsWriteError() {}

OutputFile::OutputFile(const std::filesystem::path& path, InputFile* input) : path_(path) {
    OpenAndLock(input);
}

OutputFile::OutputFile(const std::filesystem::path& path, Descriptor fd)
    : path_(path), fd_(std::move(fd)), regular_(true) {}

std::optional<OutputFile> OutputFile::CreateNew(const std::filesystem::path& path) {
    const HANDLE file = CreateFileW(WidePath(path), kOutputAccess, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return std::nullopt;
        throw CreateFailure(path, error);
    }
    OutputFile created(path, OwnHandle(file));
    created.created_ = true;
    return created;
}

bool OutputFile::OpenAndLock(InputFile* input) {
    isInput_ = false;
    input_ = nullptr;
    if (input && input->fd_.valid()) {
        // A look at the file without opening it for anything, which no share mode refuses.
        const HANDLE look = CreateFileW(WidePath(path_), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (look != INVALID_HANDLE_VALUE) {
            const auto named = IdentityOf(look);
            const auto read = IdentityOf(Handle(input->fd_));
            isInput_ = named && read && *named == *read;
            CloseHandle(look);
        }
    }
    // Nobody else may have the file open while we write it, nor open it meanwhile: the share
    // mode is the lock, taken with the open itself. Where the output is the input, the
    // input's own handle, which lets nobody write, goes first, and one handle serves both.
    if (isInput_) input->fd_.Reset();
    const HANDLE file =
        CreateFileW(WidePath(path_), isInput_ ? kOutputAccess | GENERIC_READ : kOutputAccess, 0,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw CreateFailure(path_, GetLastError());
    created_ = GetLastError() != ERROR_ALREADY_EXISTS;
    fd_ = OwnHandle(file);
    regular_ = IsDiskFile(file);
    if (isInput_) {
        HANDLE reading = INVALID_HANDLE_VALUE;
        if (!DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &reading, 0, FALSE,
                             DUPLICATE_SAME_ACCESS))
            throw CreateFailure(path_, GetLastError());
        input->fd_ = OwnHandle(reading);
        input_ = input;
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(input->consumed_);
        SetFilePointerEx(reading, at, nullptr, FILE_BEGIN);
    }
    if (!regular_) return true;
    FILE_STANDARD_INFO info{};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info))
        throw CreateFailure(path_, GetLastError());
    size_ = static_cast<std::uint64_t>(info.EndOfFile.QuadPart);
    heldBytes_ = static_cast<std::uint64_t>(info.AllocationSize.QuadPart);
    return true;
}

bool OutputFile::HasRoomFor(std::uint64_t textSize) const {
    return !regular_ || ReasonTextWillNotFit(Handle(fd_), textSize, heldBytes_) == 0;
}

void OutputFile::EmptyFor(std::uint64_t textSize) {
    if (!regular_) return;
    if (const DWORD reason = ReasonTextWillNotFit(Handle(fd_), textSize, heldBytes_))
        throw SystemFailure(FailedStep::Create, path_, static_cast<int>(reason));
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(Handle(fd_), start, nullptr, FILE_BEGIN) ||
        (size_ != 0 && !SetEndOfFile(Handle(fd_))))
        throw SystemFailure(FailedStep::Create, path_, static_cast<int>(GetLastError()));
}

void OutputFile::Close() {
    if (input_) input_->Close();
    if (!fd_.Close())
        throw SystemFailure(FailedStep::Write, std::nullopt, static_cast<int>(GetLastError()));
}

void OutputFile::DiscardIfCreated() noexcept {
    if (!created_ || !fd_.valid()) return;
    // Only the file we made: the name may have been given to another meanwhile.
    const auto opened = IdentityOf(Handle(fd_));
    fd_.Reset();
    if (input_) input_->Close();
    const HANDLE look = CreateFileW(WidePath(path_), FILE_READ_ATTRIBUTES | DELETE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (look == INVALID_HANDLE_VALUE) return;
    const auto named = IdentityOf(look);
    if (opened && named && *opened == *named) {
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(look, FileDispositionInfo, &disposition, sizeof disposition);
    }
    CloseHandle(look);
}

}  // namespace tarnwell
