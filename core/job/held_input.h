#pragma once

#include <cstdint>

#include "core/platform/byte_source.h"
#include "core/platform/page_buffer.h"

namespace tarnwell {

// Reads the whole input into memory, checking first (and, for a stream, at each step) that
// the system has the memory. Raises "Out of memory" where it has not, and "Out of memory
// while expanding memory stream" past `limit` bytes.
PageBuffer ReadWholeInput(ByteSource& input, std::uint64_t limit);

// Raises "Out of memory while expanding memory stream" where the input's size is known and
// past `limit`, before anything is read.
void CheckKnownSizeWithin(const ByteSource& input, std::uint64_t limit);

}  // namespace tarnwell
