#include "core/platform/win32/staged_file.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "core/platform/win32/system_handle.h"

namespace tarnwell {

namespace {

// The name a text takes while it is written: the output's own name with our mark, which
// tells whose it is should anything leave it, or our mark alone where that would pass the
// longest name a folder takes.
std::wstring StagedName(const std::wstring& outputName, unsigned attempt) {
    const std::wstring mark = L".tarnwell-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(attempt) + L".tmp";
    const std::wstring named = L"." + outputName + mark;
    return named.size() <= 255 ? named : mark;
}

std::atomic<unsigned> nextAttempt{0};

// Read, written, renamed and deleted by us alone; WRITE_DAC to give it the access list of the
// file it replaces.
Descriptor CreateUniqueIn(const std::filesystem::path& folder, const std::wstring& outputName,
                          DWORD flags) {
    for (int tries = 0; tries < 100; ++tries) {
        const std::filesystem::path path = folder / StagedName(outputName, nextAttempt++);
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE | WRITE_DAC, 0, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (file != INVALID_HANDLE_VALUE) return OwnHandle(file);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return {};
}

}  // namespace

Descriptor CreateStagedFile(const std::filesystem::path& folder, const std::wstring& outputName) {
    Descriptor file = CreateUniqueIn(folder, outputName, 0);
    if (file.valid() && !MarkForDeletion(file, true)) {
        // A file system without the mark: nothing could be promised of a kill.
        const std::filesystem::path made = [&] {
            wchar_t name[MAX_PATH * 4];
            const DWORD length = GetFinalPathNameByHandleW(Handle(file), name, MAX_PATH * 4, 0);
            return length && length < MAX_PATH * 4 ? std::filesystem::path(name)
                                                   : std::filesystem::path();
        }();
        file.Reset();
        if (!made.empty()) DeleteFileW(made.c_str());
        return {};
    }
    return file;
}

Descriptor CreateTemporaryFile() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return {};
    return CreateUniqueIn(folder, L"scratch", FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
}

bool MarkForDeletion(const Descriptor& file, bool deleted) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = deleted ? TRUE : FALSE;
    return SetFileInformationByHandle(Handle(file), FileDispositionInfo, &disposition,
                                      sizeof disposition);
}

unsigned long RenameOpenFile(const Descriptor& file, const std::filesystem::path& to,
                             bool replace) {
    const std::wstring name = std::filesystem::absolute(to).native();
    // FILE_RENAME_INFO ends in a name of variable length.
    std::vector<unsigned char> block(sizeof(FILE_RENAME_INFO) +
                                     (name.size() + 1) * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    if (SetFileInformationByHandle(Handle(file), FileRenameInfo, info,
                                   static_cast<DWORD>(block.size())))
        return 0;
    return GetLastError();
}

}  // namespace tarnwell
