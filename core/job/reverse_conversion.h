#pragma once

#include <filesystem>

#include "core/forms/conversion_options.h"
#include "core/job/conversion_observer.h"
#include "core/platform/byte_source.h"
#include "core/platform/input_file.h"
#include "core/platform/text_sink.h"

namespace tarnwell {

// Reads the input's text a chunk at a time and hands the bytes it lists to `sink` as they
// are decoded, so memory stays the same whatever the text's size. Raises the decoder's
// ConversionError where the text breaks the format, after the bytes before the fault.
void StreamBytes(ByteSource& input, const ConversionOptions& options, TextSink& sink);

// Writes the bytes that the input's text lists to the output path, replacing any file there.
// The bytes are written aside and put at the path only once the whole text has been read
// without a fault: on any error nothing new appears and an existing file is left as it was.
// `observer` is told of the text read, and may stop the job, and `existing` says what becomes
// of a file at the output's name, as for ConvertInput.
ConversionOutcome ReverseConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                                      const ConversionOptions& options,
                                      ConversionObserver* observer = nullptr,
                                      ExistingOutput existing = ExistingOutput::Replace);

}  // namespace tarnwell
