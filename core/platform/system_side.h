#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What each system's side (posix/, win32/) gives the parts of the platform that are the same on
// every system, and what those give the sides. Not offered to the core.
namespace tarnwell {

// The system's code for a file another process holds (EWOULDBLOCK, ERROR_SHARING_VIOLATION).
int FileInUseErrorCode();

// The memory the system says it can still give, or nothing.
std::optional<std::uint64_t> SystemAvailableMemory();

// A system's error text without its trailing blanks, control characters and full stops.
std::string WithoutClosingPunctuation(std::string text);

}  // namespace tarnwell
