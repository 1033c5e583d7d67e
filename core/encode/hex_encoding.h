#pragma once

#include <cstdint>
#include <span>

namespace tarnwell {

// Writes two upper-case hexadecimal digits per byte to `out` (2 * bytes.size() characters)
// using the widest vector unit the processor has.
void EncodeHex(std::span<const std::uint8_t> bytes, char* out);

}  // namespace tarnwell
