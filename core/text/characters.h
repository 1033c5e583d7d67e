#pragma once

#include "core/text/digits.h"

namespace tarnwell {

// The classes of ASCII characters that the encoders, the decoders and the naming rules test
// for, written once. Bytes above ASCII are in none of them.

inline bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }
inline bool IsHexDigit(char c) { return DigitValue(c) != kNotDigit; }
inline bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
inline bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || (c >= 'a' && c <= 'z'); }
// The characters of an ASCII identifier; also those a number token runs on with ("0x41",
// "12u"), read whole for the message.
inline bool IsWordCharacter(char c) { return IsDecimalDigit(c) || IsAsciiLetter(c) || c == '_'; }
// The blanks of C's isspace in the C locale: what may stand between items and tokens.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
inline char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c | 0x20) : c; }

}  // namespace tarnwell
