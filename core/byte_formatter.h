#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "core/conversion_options.h"
#include "core/platform/page_buffer.h"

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

inline constexpr char kCByteArrayHeader[] = "BYTE ByteArray[] = {";
inline constexpr char kCByteArrayTrailer[] = "};\r\n";

// The output text: 8-bit characters in the ANSI code page.
using OutputText = PageBuffer;

// Turns bytes into the text of the chosen format. Raises "Out of memory" when the text
// cannot be held.
OutputText FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options);

// Formats the `byteCount` bytes that fill the end of `buffer`'s capacity into text that
// starts at the front of the same buffer, so a conversion needs one block of memory, not
// two. The capacity must be at least InPlaceCapacity(byteCount, options).
void FormatInPlace(PageBuffer& buffer, std::size_t byteCount, const ConversionOptions& options);
std::uint64_t InPlaceCapacity(std::uint64_t byteCount, const ConversionOptions& options);

// The most characters FormatBytes can make for `byteCount` bytes, before looking at them.
std::uint64_t MaxFormattedSize(std::uint64_t byteCount, const ConversionOptions& options);

// The fewest characters FormatBytes can make for `byteCount` bytes.
std::uint64_t MinFormattedSize(std::uint64_t byteCount, const ConversionOptions& options);

}  // namespace tarnwell
