#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "core/forms/conversion_options.h"
#include "core/job/conversion_observer.h"
#include "core/platform/byte_source.h"
#include "core/platform/text_sink.h"
#include "core/text/input_limit.h"

namespace tarnwell {

// Raised through a job when its observer asks it to stop; the job's entry point turns it into
// ConversionOutcome::Stopped once everything it made has been let go.
struct JobStopped {};

// Raised through a job that is to keep an existing output when something holds the output's
// name; its entry point turns it into ConversionOutcome::OutputExists.
struct OutputExists {};

// Runs a file job: its outcome, with the platform's failures raised as the ConversionError the
// user sees.
ConversionOutcome OutcomeOf(const std::function<void()>& job);

// The bytes a step takes from an input of `size` bytes, where known, at most `largest`: a
// short input takes buffers of its own size, which cost less to clear than full ones in a
// short run, but never under 4 KiB, as a file may grow while it is read.
std::size_t ChunkBytesFor(std::optional<std::uint64_t> size, std::size_t largest);

// Tells `observer`, if any, that `done` input bytes are handled, and raises JobStopped when
// it asks for the stop.
void ReportProgress(ConversionObserver* observer, std::uint64_t done,
                    std::optional<std::uint64_t> size);

// Raises JobStopped where `observer`, if any, asks for the stop.
void StopIfAsked(const ConversionObserver* observer);

// Reads the input to its end (or the options' range of it, raising InputRangePastEnd where
// that reaches past the end) a chunk at a time and hands its text to `sink` as it is made,
// so memory stays the same whatever the input's size. Raises "Out of memory while
// expanding memory stream" once more than `byteLimit` bytes have come.
void StreamText(ByteSource& input, const ConversionOptions& options, TextSink& sink,
                std::uint64_t byteLimit = kNoInputLimit, ConversionObserver* observer = nullptr);

// The text of bytes in memory, handed to `sink` a chunk at a time.
void StreamText(std::span<const std::uint8_t> bytes, const ConversionOptions& options,
                TextSink& sink, ConversionObserver* observer = nullptr);

}  // namespace tarnwell
