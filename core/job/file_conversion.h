#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/forms/conversion_options.h"
#include "core/job/conversion_observer.h"
#include "core/platform/input_file.h"
#include "core/text/input_limit.h"

namespace tarnwell {

// Converts the input file and writes its text to the output path, replacing any file there.
// Raises ConversionError on failure.
//
// The text is made a chunk at a time and never held whole. A new output is written aside and
// appears at its path only when whole. An output that exists already is locked first and
// then replaced whole by a file written beside it (keeping its mode, owner and group), so a
// failure or an interruption leaves the old file or the whole text. Where replacing would
// change what the user has (other hard links, not a regular file, a folder that takes no new
// file, an owner that cannot be kept, or a text that fits only in the old file's place), the
// file is emptied and written in place; a file converted onto itself in place is copied
// whole first, to a temporary file where it can be, else into memory.
//
// With ExistingOutput::Keep, an output that exists, or appears while the job runs, is never
// replaced: the new output is created only where nothing holds its name.
//
// Inputs larger than `inputLimit` bytes fail with "Out of memory while expanding memory
// stream". `observer`, where given, is told of the progress after each chunk and may stop
// the job, which then returns ConversionOutcome::Stopped having published nothing.
ConversionOutcome ConvertFile(const std::filesystem::path& inputPath,
                              const std::filesystem::path& outputPath,
                              const ConversionOptions& options,
                              ConversionObserver* observer = nullptr,
                              std::uint64_t inputLimit = kMaxInputSize);

// The same for an input opened already, such as standard input.
ConversionOutcome ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options,
                               ConversionObserver* observer = nullptr,
                               std::uint64_t inputLimit = kMaxInputSize,
                               ExistingOutput existing = ExistingOutput::Replace);

// Writes `text`, made for `input` without reading its bytes (a source that names the file,
// or declares what another source defines), at the output path whole, as a conversion
// writes its text.
ConversionOutcome WriteTextFor(InputFile& input, const std::filesystem::path& outputPath,
                               std::string_view text,
                               ExistingOutput existing = ExistingOutput::Replace);

}  // namespace tarnwell
