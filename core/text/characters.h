#pragma once

#include <array>
#include <cstdint>

namespace tarnwell {

// How the decoders class the characters they read.

inline constexpr std::uint8_t kNotDigit = 0xFF;

inline constexpr std::array<std::uint8_t, 256> kDigitValues = [] {
    std::array<std::uint8_t, 256> values{};
    for (auto& value : values) value = kNotDigit;
    for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<std::uint8_t>(digit);
    for (int letter = 0; letter < 6; ++letter) {
        values['A' + letter] = static_cast<std::uint8_t>(10 + letter);
        values['a' + letter] = static_cast<std::uint8_t>(10 + letter);
    }
    return values;
}();

// A digit's value in any base up to 16, or kNotDigit.
inline std::uint8_t DigitValue(char c) { return kDigitValues[static_cast<unsigned char>(c)]; }
inline bool IsHexDigit(char c) { return DigitValue(c) != kNotDigit; }
inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
// The characters a number token runs on with ("0x41", "12u"): read whole for the message.
inline bool IsWordCharacter(char c) {
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace tarnwell
