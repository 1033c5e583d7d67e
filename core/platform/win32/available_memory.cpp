#include "core/platform/available_memory.h"

#include <windows.h>

#include <mutex>
#include <new>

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
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return static_cast<std::uint64_t>(status.ullAvailPhys);
}

void EnsureMemoryAvailable(std::uint64_t bytes) {
    auto available = AvailableMemory();
    if (available && bytes > *available) throw std::bad_alloc();
}

void OverrideAvailableMemoryForTesting(std::optional<std::uint64_t> bytes) {
    std::lock_guard lock(overrideMutex);
    overrideBytes = bytes;
}

}  // namespace tarnwell
