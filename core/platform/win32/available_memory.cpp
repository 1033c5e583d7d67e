/*
 * Reports the physical memory Windows has available now; the call fails unless dwLength is set
 * first.
 */
#include <windows.h>

#include "core/platform/system_side.h"

namespace tarnwell {

std::optional<std::uint64_t> SystemAvailableMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return static_cast<std::uint64_t>(status.ullAvailPhys);
}

}  // namespace tarnwell
