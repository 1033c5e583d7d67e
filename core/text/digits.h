#pragma once

#include <array>
#include <cstdint>

namespace tarnwell {

// The digits of numbers, both ways: the characters that write them and the values read from
// them. Every encoder and decoder takes its digits from here.

inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";
inline constexpr char kLowerHexDigits[] = "0123456789abcdef";

// Both hexadecimal digits of every byte, "000102...FF", so that a byte's two characters are
// one two-byte copy from `2 * byte` (as fmt's digits2 holds "00" to "99" for 0 to 99).
using HexPairs = std::array<char, 512>;

constexpr HexPairs MakeHexPairs(const char (&digits)[17]) {
    HexPairs pairs{};
    for (int byte = 0; byte < 256; ++byte) {
        pairs[2 * byte] = digits[byte >> 4];
        pairs[2 * byte + 1] = digits[byte & 15];
    }
    return pairs;
}

inline constexpr HexPairs kUpperHexPairs = MakeHexPairs(kUpperHexDigits);
inline constexpr HexPairs kLowerHexPairs = MakeHexPairs(kLowerHexDigits);

// What DigitValue gives for a character that is no digit: above 15, so that one comparison
// refuses it in any base up to 16.
inline constexpr std::uint8_t kNotDigit = 0xFF;

inline constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& value : values) value = kNotDigit;
    for (int digit = 0; digit < 16; ++digit) {
        values[static_cast<unsigned char>(kUpperHexDigits[digit])] =
            static_cast<std::uint8_t>(digit);
        values[static_cast<unsigned char>(kLowerHexDigits[digit])] =
            static_cast<std::uint8_t>(digit);
    }
    return values;
}();

// A digit's value in any base up to 16, either case, or kNotDigit.
inline std::uint8_t DigitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }

}  // namespace tarnwell
