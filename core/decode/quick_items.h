#pragma once

#include <cstdint>
#include <string_view>

#include "core/text/characters.h"

namespace tarnwell {

// The quick paths: items exactly as this program writes them, read many at a time. Each
// stops before the first item that differs in any way, and its reader's state machine,
// which knows every rule and message, reads that one. Each returns where it stopped, with
// the bytes of the items it read at `out`. None of them crosses a line break.

// Hex without a prefix: pairs of digits, 32 at a time with a vector unit where
// KernelVectorUnit() has one, else through the digit table.
const char* ReadPlainHex(const char* text, const char* end, std::uint8_t*& out);
// Hex with a prefix (without a line break in it): the prefix, then two digits.
const char* ReadPrefixedHex(std::string_view prefix, const char* text, const char* end,
                            std::uint8_t*& out);
// Dec: the prefix, one to three digits without a leading zero, and ",".
const char* ReadDecimalItems(std::string_view prefix, const char* text, const char* end,
                             std::uint8_t*& out);

// What the source forms' items may be, beside one to three decimal digits.
struct QuickSourceItems {
    bool hexPrefix;  // "0x48"
    bool negatives;  // Java: "-1" (or "-0x01") for 255
};
// Source: the prefix, a byte as ReadDecimalItems reads it or "0x" and two digits (or, where
// bytes are signed, "-" and either of them), then "," and perhaps a blank.
const char* ReadSourceItems(std::string_view prefix, QuickSourceItems items, const char* text,
                            const char* end, std::uint8_t*& out);

// Two hexadecimal digits: false where either is no digit, else their value in `byte`.
inline bool ReadHexPair(const char* at, unsigned& byte) {
    const std::uint8_t high = DigitValue(at[0]);
    const std::uint8_t low = DigitValue(at[1]);
    byte = static_cast<unsigned>(high << 4 | low);
    return (high | low) <= 15;
}

}  // namespace tarnwell
