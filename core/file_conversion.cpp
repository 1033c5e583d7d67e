#include "core/file_conversion.h"

#include <string>

#include "core/platform/input_file.h"
#include "core/platform/output_file.h"
#include "core/platform/pending_output.h"
#include "core/text_encoder.h"
#include "core/text_stream.h"

namespace tarnwell {

namespace {

// The path the open descriptor was reached by, links resolved, so that a file replaced
// through a symbolic link is replaced where it stands and the link stays.
std::filesystem::path ResolvedPath(int fd, const std::filesystem::path& fallback) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && target.is_absolute() ? target : fallback;
}

void ConvertOntoExistingOutput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options, ConversionObserver* observer) {
    const PageBuffer bytes = input.ReadAll();
    input.Close();
    OutputFile output(outputPath);
    // Where the folder takes no file without a name, a file converted onto itself is
    // written in place like any other existing output.
    if (input.IsSameFileAs(output.fd())) {
        if (auto pending = PendingOutput::Begin(ResolvedPath(output.fd(), outputPath))) {
            StreamText(bytes.bytes(), options, *pending, observer);
            pending->ReplaceFile(output.info());
            return;
        }
    }
    output.EmptyFor(TextEncoder(options).TextSize(bytes.bytes()));
    StreamText(bytes.bytes(), options, output, observer);
    output.Close();
}

void Convert(InputFile& input, const std::filesystem::path& outputPath,
             const ConversionOptions& options, ConversionObserver* observer) {
    input.CheckKnownSizeWithinLimit();
    if (PathIsFree(outputPath)) {
        if (auto pending = PendingOutput::Begin(outputPath)) {
            if (const auto size = input.knownSize())
                pending->CheckRoomFor(TextEncoder(options).ShortestTextSize(*size));
            StreamText(input, options, *pending, kMaxInputSize, observer);
            input.Close();
            pending->Publish();
            return;
        }
    }
    ConvertOntoExistingOutput(input, outputPath, options, observer);
}

}  // namespace

ConversionOutcome ConvertFile(const std::filesystem::path& inputPath,
                              const std::filesystem::path& outputPath,
                              const ConversionOptions& options, ConversionObserver* observer) {
    InputFile input(inputPath);
    return ConvertInput(input, outputPath, options, observer);
}

ConversionOutcome ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options, ConversionObserver* observer) {
    try {
        Convert(input, outputPath, options, observer);
    } catch (const JobStopped&) {
        return ConversionOutcome::Stopped;
    }
    return ConversionOutcome::Completed;
}

}  // namespace tarnwell
