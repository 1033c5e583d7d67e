#include "core/platform/system_failure.h"

#include <windows.h>

#include <utility>

#include "core/platform/win32/wide_text.h"

namespace tarnwell {

SystemFailure::SystemFailure(FailedStep step, std::optional<std::filesystem::path> path, int code)
    : step_(step),
      path_(std::move(path)),
      code_(code),
      description_(code == 0 ? std::string() : SystemErrorDescription(code)) {}

SystemFailure SystemFailure::FileInUse(FailedStep step, std::filesystem::path path) {
    SystemFailure failure(step, std::move(path), ERROR_SHARING_VIOLATION);
    failure.fileInUse_ = true;
    return failure;
}

SystemFailure SystemFailure::EndedEarly(FailedStep step) {
    SystemFailure failure(step, std::nullopt, 0);
    failure.endedEarly_ = true;
    return failure;
}

std::string SystemErrorDescription(int errorCode) {
    wchar_t* buffer = nullptr;
    // In the user's language, as every Windows program reports the system's errors.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorCode), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length != 0 && buffer) text = WideToUtf8(std::wstring_view(buffer, length));
    if (buffer) LocalFree(buffer);
    if (text.empty()) text = "System error " + std::to_string(static_cast<unsigned>(errorCode));
    while (!text.empty()) {
        unsigned char last = static_cast<unsigned char>(text.back());
        if (last <= ' ' || last == '.' || last == 0x7F)
            text.pop_back();
        else
            break;
    }
    return text;
}

std::filesystem::path CurrentDirectory() {
    std::error_code error;
    return std::filesystem::current_path(error);
}

}  // namespace tarnwell
