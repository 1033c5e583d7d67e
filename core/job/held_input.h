#pragma once

#include <cstdint>

#include "core/platform/byte_source.h"
#include "core/platform/page_buffer.h"
#include "core/platform/scratch_file.h"

namespace tarnwell {

// Reads the whole input into memory, checking first (and, for a stream, at each step) that
// the system has the memory. Raises "Out of memory" where it has not, and "Out of memory
// while expanding memory stream" past `limit` bytes.
PageBuffer ReadWholeInput(ByteSource& input, std::uint64_t limit);

// Raises "Out of memory while expanding memory stream" where the input's size is known and
// past `limit`, before anything is read.
void CheckKnownSizeWithin(const ByteSource& input, std::uint64_t limit);

// Copies the input to `scratch` to its end, a chunk at a time: the bytes held in a file of
// our own rather than in memory. Raises past `limit` bytes, as ReadWholeInput does.
void SpoolInput(ByteSource& input, ScratchFile& scratch, std::uint64_t limit);

}  // namespace tarnwell
