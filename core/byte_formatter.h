#pragma once

#include <cstdint>
#include <span>

#include "core/conversion_options.h"
#include "core/platform/page_buffer.h"

namespace tarnwell {

// A line of a C byte array is broken after the item that takes it above this many characters.
inline constexpr std::uint32_t WrapThreshold = 199;

inline constexpr char kCByteArrayHeader[] = "BYTE ByteArray[] = {";
inline constexpr char kCByteArrayTrailer[] = "};\r\n";

// The output text: 8-bit characters in the ANSI code page.
using OutputText = PageBuffer;

// Turns bytes into the text of the chosen format. Raises "Out of memory" when the text
// cannot be held.
OutputText FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options);

// The most characters FormatBytes can make for `byteCount` bytes, before looking at them.
std::uint64_t MaxFormattedSize(std::uint64_t byteCount, const ConversionOptions& options);

// The fewest characters FormatBytes can make for `byteCount` bytes.
std::uint64_t MinFormattedSize(std::uint64_t byteCount, const ConversionOptions& options);

}  // namespace tarnwell
