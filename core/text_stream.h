#pragma once

#include <cstdint>
#include <span>

#include "core/conversion_observer.h"
#include "core/conversion_options.h"
#include "core/platform/input_file.h"
#include "core/text_sink.h"

namespace tarnwell {

// Raised through a job when its observer asks it to stop; the job's entry point turns it into
// ConversionOutcome::Stopped once everything it made has been let go.
struct JobStopped {};

// Tells `observer`, if any, that `done` input bytes are handled, and raises JobStopped when
// it asks for the stop.
void ReportProgress(ConversionObserver* observer, std::uint64_t done,
                    std::optional<std::uint64_t> size);

// Raises JobStopped where `observer`, if any, asks for the stop.
void StopIfAsked(const ConversionObserver* observer);

// Reads the input to its end a chunk at a time and hands its text to `sink` as it is made,
// so memory stays the same whatever the input's size. Raises "Out of memory while
// expanding memory stream" once more than `byteLimit` bytes have come.
void StreamText(InputFile& input, const ConversionOptions& options, TextSink& sink,
                std::uint64_t byteLimit = UINT64_MAX, ConversionObserver* observer = nullptr);

// The text of bytes in memory, handed to `sink` a chunk at a time.
void StreamText(std::span<const std::uint8_t> bytes, const ConversionOptions& options,
                TextSink& sink, ConversionObserver* observer = nullptr);

}  // namespace tarnwell
