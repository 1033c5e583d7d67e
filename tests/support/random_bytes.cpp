/*
 * Makes repeatable test bytes from a seeded Mersenne Twister, keeping the low eight bits of each
 * number, and copies bytes, zeros included, into strings.
 */
#include "support/random_bytes.h"

#include <random>

namespace tarnwell::test {

std::vector<std::uint8_t> RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::string AsString(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace tarnwell::test
