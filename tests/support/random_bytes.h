#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarnwell::test {

// Bytes that do not repeat in any simple way, the same for the same seed.
std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed);

// Bytes as a string, for files, pipes and comparisons with what a program wrote.
std::string AsString(const std::vector<std::uint8_t>& bytes);

}  // namespace tarnwell::test
