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
                               const ConversionOptions& options) {
    const PageBuffer bytes = input.ReadAll();
    input.Close();
    OutputFile output(outputPath);
    // Where the folder takes no file without a name, a file converted onto itself is
    // written in place like any other existing output.
    if (input.IsSameFileAs(output.fd())) {
        if (auto pending = PendingOutput::Begin(ResolvedPath(output.fd(), outputPath))) {
            StreamText(bytes.bytes(), options, *pending);
            pending->ReplaceFile(output.info());
            return;
        }
    }
    output.EmptyFor(TextEncoder(options).TextSize(bytes.bytes()));
    StreamText(bytes.bytes(), options, output);
    output.Close();
}

}  // namespace

void ConvertFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath,
                 const ConversionOptions& options) {
    InputFile input(inputPath);
    ConvertInput(input, outputPath, options);
}

void ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                  const ConversionOptions& options) {
    input.CheckKnownSizeWithinLimit();
    if (PathIsFree(outputPath)) {
        if (auto pending = PendingOutput::Begin(outputPath)) {
            if (const auto size = input.knownSize())
                pending->CheckRoomFor(TextEncoder(options).ShortestTextSize(*size));
            StreamText(input, options, *pending, kMaxInputSize);
            input.Close();
            pending->Publish();
            return;
        }
    }
    ConvertOntoExistingOutput(input, outputPath, options);
}

}  // namespace tarnwell
