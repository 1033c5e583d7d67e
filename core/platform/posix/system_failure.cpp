#include "core/platform/system_failure.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "core/platform/system_side.h"

namespace tarnwell {

int FileInUseErrorCode() { return EWOULDBLOCK; }

std::string SystemErrorDescription(int errorCode) {
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    return WithoutClosingPunctuation(strerror_r(errorCode, buffer, sizeof buffer));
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
