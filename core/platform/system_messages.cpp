#include "core/platform/system_messages.h"

#include <cstring>
#include <system_error>

#include "core/platform/utf8.h"

namespace tarnwell {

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

std::string FileInUseDescription() { return "The file is in use by another process"; }

std::string FullPathForMessage(const std::filesystem::path& path) {
    if (path.empty()) return {};
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) full = path;
    return RepairUtf8(full.lexically_normal().native(), kReplacementCharacter);
}

std::string CannotOpenFileMessage(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot open file \"" + FullPathForMessage(path) + "\". " + reason;
}

std::string CannotCreateFileMessage(const std::filesystem::path& path, const std::string& reason) {
    return "Cannot create file \"" + FullPathForMessage(path) + "\". " + reason;
}

}  // namespace tarnwell
