#include <cstdio>

#include "core/platform/system_side.h"

namespace tarnwell {

// MemAvailable: what the kernel can give without swapping or killing anything.
std::optional<std::uint64_t> SystemAvailableMemory() {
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

}  // namespace tarnwell
