/*
 * Answers questions about the system's errors and surroundings on Windows: which code means a
 * locked file, what an error code says in words, and the current directory.
 */
#include "core/platform/system_failure.h"

#include <windows.h>

#include <utility>

#include "core/platform/system_side.h"
#include "core/platform/win32/wide_text.h"

namespace tarnwell {

int FileInUseErrorCode() { return ERROR_SHARING_VIOLATION; }

std::string SystemErrorDescription(int errorCode) {
    wchar_t* buffer = nullptr;
    // In the user's language, as every Windows program reports the system's errors.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer) text = WideToUtf8(std::wstring_view(buffer, length));
    // FormatMessageW allocated this buffer itself, so LocalFree gives it back, after the text is
    // copied out.
    if (buffer) LocalFree(buffer);
    // Unsigned, so that the code -2147467259 reads "System error 2147500037".
    if (text.empty()) text = "System error " + std::to_string(static_cast<unsigned>(errorCode));
    return WithoutClosingPunctuation(std::move(text));
}

std::filesystem::path CurrentDirectory() {
    std::error_code error;
    // With an error_code this overload reports failure by an empty path.
    return std::filesystem::current_path(error);
}

}  // namespace tarnwell
