#pragma once

#include <filesystem>
#include <string_view>

namespace tarnwell {

// The message of a write that fails or transfers nothing.
inline constexpr char kWriteError[] = "Stream write error";

// Creates or replaces the file and writes the text to it. The file is locked before it is
// truncated, so a file that another converter is writing is never cut short.
// Raises "Cannot create file ..." or "Stream write error".
void WriteWholeFile(const std::filesystem::path& path, std::string_view text);

// Writes every byte to an open descriptor, or raises "Stream write error".
void WriteAll(int fd, std::string_view text);

// Makes a write past the process's file-size limit (ulimit -f) fail, so that it is reported
// as "Stream write error", instead of SIGXFSZ ending the process. Called once at start-up.
void ReportFileSizeLimitAsWriteError();

}  // namespace tarnwell
