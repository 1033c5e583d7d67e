#pragma once

#include <algorithm>

namespace tarnwell {

// The value of a number or an escape while its digits are read, and what a message says of
// one that is no byte.

// Beyond 255 only "too large" matters; holding the value here keeps it from overflowing.
inline constexpr unsigned kTooLarge = 1000;

// `value` with one more digit in `base`, held at kTooLarge.
inline unsigned WithDigit(unsigned value, unsigned base, unsigned digit) {
    return std::min(value * base + digit, kTooLarge);
}

// After the quoted number: "\"256\" is not a byte value (0 to 255)".
inline constexpr char kNotAByte[] = " is not a byte value (0 to 255)";
// Where bytes are signed (Java) and -128 to -1 stand for 128 to 255.
inline constexpr char kNotASignedByte[] = " is not a byte value (-128 to 255)";

}  // namespace tarnwell
