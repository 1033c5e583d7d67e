#pragma once

#include <cstddef>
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

// A PageBuffer's own pages, given whole to the system's calls (mmap, VirtualAlloc): blocks of
// kMappingThreshold bytes and more, in steps of kMappingStep. Raises std::bad_alloc.
inline constexpr std::size_t kMappingThreshold = 1 << 20;  // below it, the heap is cheaper
inline constexpr std::size_t kMappingStep = 2 << 20;
inline std::size_t RoundUpToMappingStep(std::size_t bytes) {
    return (bytes + kMappingStep - 1) / kMappingStep * kMappingStep;
}
char* MapPages(std::size_t bytes);
void UnmapPages(char* pages, std::size_t bytes);

}  // namespace tarnwell
