#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// A line of a C byte array is broken after the item that takes it above this many characters.
inline constexpr std::uint32_t WrapThreshold = 199;

// Counts an item of a C byte array towards its line, and ends the line after it (CR LF) when
// that takes the line above WrapThreshold. Returns where the text goes on.
inline char* CountTowardsLine(char* out, std::uint32_t itemLength, std::uint32_t& lineLength) {
    lineLength += itemLength;
    if (lineLength <= WrapThreshold) return out;
    std::memcpy(out, "\r\n", 2);
    lineLength = 0;
    return out + 2;
}

// Turns bytes into the whole text of the chosen format: 8-bit characters in the ANSI code
// page. Raises "Out of memory" when the text cannot be held.
std::string FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options);

}  // namespace tarnwell
