#pragma once

#include <filesystem>

#include "core/conversion_observer.h"
#include "core/conversion_options.h"
#include "core/platform/input_file.h"

namespace tarnwell {

// Converts the input file and writes its text to the output path, replacing any file there.
// Raises ConversionError on failure.
//
// A new output is written aside as the input is read, a chunk at a time, and appears at its
// path only when whole. An output that exists already keeps its identity: the input is read
// whole and let go first (so the output may be the input itself), and the output is
// emptied and written only once the text is known to fit. A file converted onto itself is
// replaced by its text made whole beside it, so a failure never costs it its bytes.
//
// `observer`, where given, is told of the progress after each chunk and may stop the job,
// which then returns ConversionOutcome::Stopped having published nothing.
ConversionOutcome ConvertFile(const std::filesystem::path& inputPath,
                              const std::filesystem::path& outputPath,
                              const ConversionOptions& options,
                              ConversionObserver* observer = nullptr);

// The same for an input opened already, such as standard input.
ConversionOutcome ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options,
                               ConversionObserver* observer = nullptr);

}  // namespace tarnwell
