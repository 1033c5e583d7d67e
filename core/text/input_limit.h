#pragma once

#include <cstdint>

namespace tarnwell {

// The largest input the window's file job takes: the original program held the input's size
// as a signed 32-bit count whose capacity grows in steps of 8 KiB. Larger inputs fail with
// "Out of memory while expanding memory stream".
inline constexpr std::uint64_t kMaxInputSize = 2147475456;
// For jobs that take inputs of any size, as the command line's do.
inline constexpr std::uint64_t kNoInputLimit = UINT64_MAX;

}  // namespace tarnwell
