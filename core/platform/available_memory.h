#pragma once

#include <cstdint>
#include <optional>

namespace tarnwell {

// Memory the system can still give us without swapping or killing anything (MemAvailable),
// or nothing when the system does not say.
std::optional<std::uint64_t> AvailableMemory();

// Raises std::bad_alloc when `bytes` more would not fit. Linux rarely refuses an
// allocation outright; it kills the process later instead, so we ask first.
void EnsureMemoryAvailable(std::uint64_t bytes);

// Lets tests pretend the machine has this much memory available; nullopt goes back to the
// system's figure.
void OverrideAvailableMemoryForTesting(std::optional<std::uint64_t> bytes);

}  // namespace tarnwell
