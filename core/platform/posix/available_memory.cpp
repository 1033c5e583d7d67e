#include "core/platform/available_memory.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include <new>

namespace tarnwell {

namespace {

std::mutex overrideMutex;
std::optional<std::uint64_t> overrideBytes;

std::optional<std::uint64_t> ReadMemAvailable() {
    std::FILE* meminfo = std::fopen("/proc/meminfo", "re");
    if (!meminfo) return std::nullopt;
    std::optional<std::uint64_t> result;
    char line[256];
    while (std::fgets(line, sizeof line, meminfo)) {
        unsigned long long kibibytes = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1) {
            result = static_cast<std::uint64_t>(kibibytes) * 1024;
            break;
        }
    }
    std::fclose(meminfo);
    return result;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemory() {
    {
        std::lock_guard lock(overrideMutex);
        if (overrideBytes) return overrideBytes;
    }
    return ReadMemAvailable();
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
