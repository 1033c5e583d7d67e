#include "core/platform/system_failure.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace tarnwell {

SystemFailure::SystemFailure(FailedStep step, std::optional<std::filesystem::path> path, int code)
    : step_(step),
      path_(std::move(path)),
      code_(code),
      description_(code == 0 ? std::string() : SystemErrorDescription(code)) {}

SystemFailure SystemFailure::FileInUse(FailedStep step, std::filesystem::path path) {
    SystemFailure failure(step, std::move(path), EWOULDBLOCK);
    failure.fileInUse_ = true;
    return failure;
}

SystemFailure SystemFailure::EndedEarly(FailedStep step) {
    SystemFailure failure(step, std::nullopt, 0);
    failure.endedEarly_ = true;
    return failure;
}

std::string SystemErrorDescription(int errorCode) {
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    std::string text = strerror_r(errorCode, buffer, sizeof buffer);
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
    std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) return current;
    // When getcwd no longer answers, the kernel still names the folder, with " (deleted)".
    std::string named = std::filesystem::read_symlink("/proc/self/cwd", error).native();
    constexpr std::string_view kDeleted = " (deleted)";
    if (named.ends_with(kDeleted)) named.resize(named.size() - kDeleted.size());
    return named;
}

}  // namespace tarnwell
