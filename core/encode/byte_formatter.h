#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// Turns bytes into the whole text of the chosen format: 8-bit characters in the ANSI code
// page. Raises "Out of memory" when the text cannot be held.
std::string FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options);

}  // namespace tarnwell
