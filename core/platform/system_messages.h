#pragma once

#include <filesystem>
#include <string>

namespace tarnwell {

// The system's description of an error code, with trailing blanks, control characters
// and full stops removed.
std::string SystemErrorDescription(int errorCode);

// What we say when a file is locked by another process.
std::string FileInUseDescription();

// The path made absolute against the current directory and lexically normalised, as
// UTF-8 for a message (bytes that are not UTF-8 become U+FFFD). An empty path stays empty.
std::string FullPathForMessage(const std::filesystem::path& path);

std::string CannotOpenFileMessage(const std::filesystem::path& path, const std::string& reason);
// Standard input has no path of its own: the message names it as "standard input".
std::string CannotOpenStandardInputMessage(const std::string& reason);
std::string CannotCreateFileMessage(const std::filesystem::path& path, const std::string& reason);

}  // namespace tarnwell
