#pragma once

#include <cstdint>
#include <span>

namespace tarnwell {

// Writes two upper-case hexadecimal digits per byte to `out` (2 * bytes.size() characters),
// 32 bytes a step with AVX2 or 16 with WebAssembly's SIMD128 where KernelVectorUnit() has it,
// else two digits from a table.
void EncodeHex(std::span<const std::uint8_t> bytes, char* out);

}  // namespace tarnwell
