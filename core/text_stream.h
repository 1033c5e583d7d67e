#pragma once

#include <cstdint>
#include <span>

#include "core/conversion_options.h"
#include "core/platform/input_file.h"
#include "core/text_sink.h"

namespace tarnwell {

// Reads the input to its end a chunk at a time and hands its text to `sink` as it is made,
// so memory stays the same whatever the input's size. Raises "Out of memory while
// expanding memory stream" once more than `byteLimit` bytes have come, after the text of
// the bytes before them.
void StreamText(InputFile& input, const ConversionOptions& options, TextSink& sink,
                std::uint64_t byteLimit = UINT64_MAX);

// The text of bytes in memory, handed to `sink` a chunk at a time.
void StreamText(std::span<const std::uint8_t> bytes, const ConversionOptions& options,
                TextSink& sink);

}  // namespace tarnwell
