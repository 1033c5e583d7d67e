/*
 * Builds the messages for files that cannot be opened or created: fixed words, the name in quotes,
 * then the reason the caller passes in. Paths first go through FullPathForMessage, which makes
 * them absolute, normalises them and repairs their bytes; the fixed name of standard input skips
 * that step.
 */
#include "core/platform/system_messages.h"

#include <cstring>
#include <string_view>
#include <system_error>

#include "core/messages.h"
#include "core/platform/utf8.h"

namespace tarnwell {

std::string SystemErrorDescription(int errorCode) {
    char buffer[256];
    // The GNU strerror_r may return a static string instead of filling the buffer.
    std::string text = strerror_r(errorCode, buffer, sizeof buffer);
    while (!text.empty()) {
        // Unsigned, so that bytes from 0x80 up, part of a translated text, do not count as control
        // characters.
        unsigned char last = static_cast<unsigned char>(text.back());
        if (last <= ' ' || last == '.' || last == 0x7F)
            text.pop_back();
        else
            break;
    }
    return text;
}

std::string FileInUseDescription() { return kFileInUseDescription; }

namespace {

// The current directory even after it has been removed, when getcwd no longer answers: the
// kernel still names it, with " (deleted)" after it.
std::filesystem::path CurrentDirectory() {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) return current;
    // If the link cannot be read either, this is an empty path, and FullPathForMessage then leaves
    // a relative path relative.
    std::string named = std::filesystem::read_symlink("/proc/self/cwd", error).native();
    constexpr std::string_view kDeleted = " (deleted)";
    if (named.ends_with(kDeleted)) named.resize(named.size() - kDeleted.size());
    return named;
}

}  // namespace

std::string FullPathForMessage(const std::filesystem::path& path) {
    if (path.empty()) return {};
    const std::filesystem::path full = path.is_absolute() ? path : CurrentDirectory() / path;
    // Normalising works on the text alone and asks nothing of the disk: "/home/a/../b.txt" becomes
    // "/home/b.txt" even where "a" is a link to another place. The repair comes last, so the
    // message is valid UTF-8 whatever bytes the name holds.
    return RepairUtf8(full.lexically_normal().native(), kReplacementCharacter);
}

namespace {

std::string CannotOpenMessage(const std::string& shownName, const std::string& reason) {
    return std::string(kCannotOpenFileWords) + " \"" + shownName + "\". " + reason;
}

}  // namespace

std::string CannotOpenFileMessage(const std::filesystem::path& path, const std::string& reason) {
    return CannotOpenMessage(FullPathForMessage(path), reason);
}

std::string CannotOpenStandardInputMessage(const std::string& reason) {
    return CannotOpenMessage(kStandardInputName, reason);
}

std::string CannotCreateFileMessage(const std::filesystem::path& path, const std::string& reason) {
    return std::string(kCannotCreateFileWords) + " \"" + FullPathForMessage(path) + "\". " + reason;
}

}  // namespace tarnwell
