/*
 * Composes the messages of ConversionError and keeps the parts of one that names a file, so that
 * MessageShowingPath can put it together again with the path shown another way.
 */
#include "core/text/conversion_error.h"

#include "core/platform/system_failure.h"
#include "core/platform/utf8.h"
#include "core/text/messages.h"

namespace tarnwell {

namespace {

const ConversionError kOutOfMemory(kOutOfMemoryMessage);

std::filesystem::path FullPath(const std::filesystem::path& path) {
    // Joined to the current directory, an empty path would name that directory.
    if (path.empty()) return {};
    // Works on the text alone, so the file need not exist: "a/../b.txt" in "/work" gives
    // "/work/b.txt".
    return (path.is_absolute() ? path : CurrentDirectory() / path).lexically_normal();
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted(1, '"');
    quoted.append(RepairUtf8(PathToUtf8(path), kReplacementCharacter)).push_back('"');
    return quoted;
}

std::string Compose(std::string_view words, const std::string& shownPath,
                    const std::string& reason) {
    return std::string(words) + " " + shownPath + ". " + reason;
}

}  // namespace

ConversionError::ConversionError(const std::string& message) : std::runtime_error(message) {}

// The base class is initialised before the members, so Compose reads `reason` before it is moved
// away.
ConversionError::ConversionError(std::string_view words, const std::filesystem::path& path,
                                 std::string reason)
    : std::runtime_error(Compose(words, Quoted(FullPath(path)), reason)),
      path_(FullPath(path)),
      words_(words),
      reason_(std::move(reason)) {}

std::string ConversionError::MessageShowingPath(
    const std::function<std::string(const std::filesystem::path&)>& show) const {
    // Without a path, words_ and reason_ are empty and what() holds the whole message.
    return path_ ? Compose(words_, show(*path_), reason_) : std::string(what());
}

std::string FullPathForMessage(const std::filesystem::path& path) {
    return RepairUtf8(PathToUtf8(FullPath(path)), kReplacementCharacter);
}

const ConversionError& OutOfMemoryError() { return kOutOfMemory; }

void ThrowOutOfMemory() { throw kOutOfMemory; }

}  // namespace tarnwell
