#include "core/platform/pending_output.h"

#include <aclapi.h>
#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "core/platform/system_failure.h"
#include "core/platform/win32/file_io.h"
#include "core/platform/win32/staged_file.h"
#include "core/platform/win32/system_handle.h"

namespace tarnwell {

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path) {
    const auto folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Held while a whole text has lost its mark for deletion and has not yet taken the output's
// name. Ctrl+C, Ctrl+Break and a closed console end the program only once it is free, so only
// TerminateProcess between the two steps could leave the staged name behind.
std::mutex publishing;

std::atomic<bool> filesAsideRefused{false};

BOOL WINAPI EndWhenPublished(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    publishing.lock();
    // As the system's own handler ends a program; the staged files' handles close with it.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

void HoldOffConsoleEndings() {
    static std::once_flag installed;
    std::call_once(installed, [] { SetConsoleCtrlHandler(EndWhenPublished, TRUE); });
}

// Takes the mark for deletion off the whole text and gives it the name `to`, as one step for
// the console's endings; puts the mark back where the rename fails. The system's error, or 0.
DWORD UnmarkAndRename(const Descriptor& file, const std::filesystem::path& to, bool replace,
                      const std::filesystem::path& shownPath) {
    const std::lock_guard held(publishing);
    if (!MarkForDeletion(file, false))
        throw SystemFailure(FailedStep::Create, shownPath, static_cast<int>(GetLastError()));
    const DWORD error = RenameOpenFile(file, to, replace);
    if (error != 0) MarkForDeletion(file, true);
    return error;
}

bool NameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// Copies the first `size` bytes of the file `from` to `sink`.
void CopyContent(const Descriptor& from, std::uint64_t size, TextSink& sink) {
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<char> piece(kPiece);
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, size - done));
        const std::size_t got = ReadSome(Handle(from), std::span(piece.data(), want), done);
        if (got == 0) throw SystemFailure::EndedEarly(FailedStep::Read);
        sink.Write({piece.data(), got});
        done += got;
    }
}

// A security descriptor as GetSecurityInfo gives it, freed with the object.
struct Security {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    DWORD status = ERROR_INVALID_HANDLE;
    Security(HANDLE file, SECURITY_INFORMATION what) {
        status = GetSecurityInfo(file, SE_FILE_OBJECT, what, &owner, nullptr, &dacl, nullptr,
                                 &descriptor);
    }
    ~Security() {
        if (descriptor) LocalFree(descriptor);
    }
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;
    bool ok() const { return status == ERROR_SUCCESS; }
};

// Whether the file's access list holds entries of its own, not only those its folder passes
// on, or is shielded from them: those a new file would not get.
bool HasOwnAccessList(const Security& security) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(security.descriptor, &control, &revision) &&
        (control & SE_DACL_PROTECTED))
        return true;
    if (!security.dacl) return false;
    for (DWORD i = 0; i < security.dacl->AceCount; ++i) {
        ACE_HEADER* entry = nullptr;
        if (GetAce(security.dacl, i, reinterpret_cast<void**>(&entry)) &&
            !(entry->AceFlags & INHERITED_ACE))
            return true;
    }
    return false;
}

}  // namespace

void RefuseFilesAsideForTesting(bool refuse) { filesAsideRefused = refuse; }

bool PathIsFree(const std::filesystem::path& path) {
    // Of the name itself: a link is not followed.
    if (GetFileAttributesW(WidePath(path)) != INVALID_FILE_ATTRIBUTES) return false;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

PendingOutput::PendingOutput(std::filesystem::path path, std::filesystem::path target,
                             Descriptor fd)
    : path_(std::move(path)), target_(std::move(target)), fd_(std::move(fd)) {}

std::optional<PendingOutput> PendingOutput::Begin(const std::filesystem::path& path) {
    if (path.empty() || !path.has_filename() || filesAsideRefused) return std::nullopt;
    HoldOffConsoleEndings();
    Descriptor fd = CreateStagedFile(FolderOf(path), path.filename().native());
    if (!fd.valid()) return std::nullopt;
    return PendingOutput(path, path, std::move(fd));
}

std::optional<PendingOutput> PendingOutput::BeginReplacing(const OutputFile& existing) {
    if (!existing.regular_ || filesAsideRefused) return std::nullopt;
    const std::filesystem::path target = FinalPathOf(Handle(existing.fd_), existing.path_);
    if (!target.has_filename()) return std::nullopt;
    HoldOffConsoleEndings();
    Descriptor fd = CreateStagedFile(FolderOf(target), target.filename().native());
    if (!fd.valid()) return std::nullopt;
    PendingOutput pending(existing.path_, target, std::move(fd));
    if (!pending.TakeIdentityOf(existing.fd_)) return std::nullopt;
    return pending;
}

std::optional<PendingOutput> PendingOutput::BeginScratch(const OutputFile& existing) {
    if (!existing.regular_ || filesAsideRefused) return std::nullopt;
    const std::filesystem::path target = FinalPathOf(Handle(existing.fd_), existing.path_);
    // Away from the output's disk where we can: a file written in place is often there for
    // want of room, and its content would need it twice.
    Descriptor fd = CreateTemporaryFile();
    if (!fd.valid()) fd = CreateStagedFile(FolderOf(target), target.filename().native());
    if (!fd.valid()) return std::nullopt;
    return PendingOutput(existing.path_, target, std::move(fd));
}

bool PendingOutput::TakeIdentityOf(const Descriptor& existing) {
    const auto old = IdentityOf(Handle(existing));
    const auto made = IdentityOf(Handle(fd_));
    // Other links would keep the old bytes; another volume's file cannot be renamed over.
    if (!old || !made || old->links > 1 || old->volume != made->volume) return false;
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(Handle(existing), FileBasicInfo, &basic, sizeof basic))
        return false;
    // Hidden, system, not indexed, compressed: as the old file was. Its times are the new
    // file's own.
    FILE_BASIC_INFO attributes{};
    attributes.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (attributes.FileAttributes == 0) attributes.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(Handle(fd_), FileBasicInfo, &attributes, sizeof attributes);
    // Only an administrator may give a file away: a file of another owner is written in place
    // instead. An access list of its own is copied, or else the file is written in place too.
    const Security oldSecurity(Handle(existing),
                               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION);
    if (!oldSecurity.ok()) return true;  // a file system without security: nothing to keep
    const Security newSecurity(Handle(fd_), OWNER_SECURITY_INFORMATION);
    if (newSecurity.ok() && oldSecurity.owner && newSecurity.owner &&
        !EqualSid(oldSecurity.owner, newSecurity.owner))
        return false;
    if (!HasOwnAccessList(oldSecurity)) return true;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(oldSecurity.descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    return SetSecurityInfo(Handle(fd_), SE_FILE_OBJECT, what, nullptr, nullptr, oldSecurity.dacl,
                           nullptr) == ERROR_SUCCESS;
}

bool PendingOutput::HasRoomFor(std::uint64_t leastSize) const {
    return ReasonTextWillNotFit(Handle(fd_), leastSize, 0) == 0;
}

void PendingOutput::CheckRoomFor(std::uint64_t leastSize) const {
    if (const DWORD reason = ReasonTextWillNotFit(Handle(fd_), leastSize, 0))
        throw SystemFailure(FailedStep::Create, path_, static_cast<int>(reason));
}

void PendingOutput::Write(std::string_view text) {
    WriteAllAt(Handle(fd_), text, std::nullopt);
    size_ += text.size();
}

void PendingOutput::FinishLinked() {
    if (!fd_.Close())
        throw SystemFailure(FailedStep::Write, std::nullopt, static_cast<int>(GetLastError()));
}

bool PendingOutput::PublishNew() {
    const DWORD error = UnmarkAndRename(fd_, target_, false, path_);
    if (error == 0) {
        FinishLinked();
        return true;
    }
    if (NameTaken(error)) return false;
    throw SystemFailure(FailedStep::Create, path_, static_cast<int>(error));
}

void PendingOutput::CopyInto(OutputFile& existing) {
    existing.EmptyFor(size_);
    CopyContent(fd_, size_, existing);
    existing.Close();
}

void PendingOutput::Publish() {
    const DWORD error = UnmarkAndRename(fd_, target_, false, path_);
    if (error == 0) return FinishLinked();
    if (!NameTaken(error)) throw SystemFailure(FailedStep::Create, path_, static_cast<int>(error));
    // The name was taken meanwhile: the file there is replaced as any existing output is,
    // which reports what is wrong with the path.
    OutputFile existing(path_);
    PendingOutput replacement(path_, FinalPathOf(Handle(existing.fd_), path_), std::move(fd_));
    replacement.size_ = size_;
    if (existing.regular_ && replacement.TakeIdentityOf(existing.fd_)) {
        replacement.Replace(existing);
        return;
    }
    replacement.CopyInto(existing);
}

void PendingOutput::Replace(OutputFile& existing) {
    // No file open anywhere can be renamed over, our own included: the old file's handles,
    // the input's where it is the output, close first. Its name holds the old file until the
    // rename, and the new one after it.
    existing.fd_.Reset();
    if (existing.input_) existing.input_->Close();
    RenameOver();
}

void PendingOutput::RenameOver() {
    if (const DWORD error = UnmarkAndRename(fd_, target_, true, path_))
        throw SystemFailure(FailedStep::Create, path_, static_cast<int>(error));
    FinishLinked();
}

}  // namespace tarnwell
