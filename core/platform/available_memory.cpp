/*
 * Answers from the override where one is set, else from the system, which is asked after the mutex
 * is released.
 */
#include "core/platform/available_memory.h"

#include <mutex>
#include <new>

#include "core/platform/system_side.h"

namespace tarnwell {

namespace {

std::mutex overrideMutex;
std::optional<std::uint64_t> overrideBytes;

}  // namespace

std::optional<std::uint64_t> AvailableMemory() {
    {
        std::lock_guard lock(overrideMutex);
        if (overrideBytes) return overrideBytes;
    }
    return SystemAvailableMemory();
}

void EnsureMemoryAvailable(std::uint64_t bytes) {
    auto available = AvailableMemory();
    // An unknown figure lets any request pass, as does a request equal to it; nothing is reserved.
    if (available && bytes > *available) throw std::bad_alloc();
}

void OverrideAvailableMemoryForTesting(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(overrideMutex);
    overrideBytes = bytes;
}

}  // namespace tarnwell
