#include "core/job/file_conversion.h"

#include <optional>

#include "core/job/held_input.h"
#include "core/platform/output_file.h"
#include "core/platform/pending_output.h"
#include "core/text/messages.h"
#include "core/encode/text_encoder.h"
#include "core/job/text_stream.h"

namespace tarnwell {

namespace {

void ConvertInPlace(InputFile& input, OutputFile& output, std::optional<std::uint64_t> leastText,
                    const ConversionOptions& options, std::uint64_t inputLimit,
                    ConversionObserver* observer) {
    // Nothing is touched yet: a stop asked for meanwhile still keeps the old content.
    StopIfAsked(observer);
    ProgressOnly progress(observer);
    if (output.isInput()) {
        // The file's own bytes go as it is emptied: they are read whole first.
        const PageBuffer bytes = ReadWholeInput(input, inputLimit);
        output.EmptyFor(TextEncoder(options).TextSize(bytes.bytes()));
        StreamText(bytes.bytes(), options, output, &progress);
    } else {
        output.EmptyFor(leastText.value_or(0));
        StreamText(input, options, output, inputLimit, &progress);
    }
    output.Close();
}

void ConvertOntoExistingOutput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options, std::uint64_t inputLimit,
                               ConversionObserver* observer) {
    OutputFile output(outputPath, &input);
    std::optional<std::uint64_t> leastText;
    if (const auto size = input.knownSize())
        leastText = TextEncoder(options).ShortestTextSize(*size);
    auto replacement = PendingOutput::BeginReplacing(output);
    // A text that fits only where the old file stands is written there.
    if (replacement && leastText && !replacement->HasRoomFor(*leastText) &&
        output.HasRoomFor(*leastText))
        replacement.reset();
    if (!replacement)
        return ConvertInPlace(input, output, leastText, options, inputLimit, observer);
    if (leastText) replacement->CheckRoomFor(*leastText);
    StreamText(input, options, *replacement, inputLimit, observer);
    replacement->Replace(output);
}

void Convert(InputFile& input, const std::filesystem::path& outputPath,
             const ConversionOptions& options, std::uint64_t inputLimit,
             ConversionObserver* observer) {
    CheckKnownSizeWithin(input, inputLimit);
    if (PathIsFree(outputPath)) {
        if (auto pending = PendingOutput::Begin(outputPath)) {
            if (const auto size = input.knownSize())
                pending->CheckRoomFor(TextEncoder(options).ShortestTextSize(*size));
            StreamText(input, options, *pending, inputLimit, observer);
            input.Close();
            pending->Publish();
            return;
        }
    }
    ConvertOntoExistingOutput(input, outputPath, options, inputLimit, observer);
}

}  // namespace

ConversionOutcome ConvertFile(const std::filesystem::path& inputPath,
                              const std::filesystem::path& outputPath,
                              const ConversionOptions& options, ConversionObserver* observer,
                              std::uint64_t inputLimit) {
    ConversionOutcome outcome = ConversionOutcome::Completed;
    RaisingConversionErrors([&] {
        InputFile input(inputPath);
        outcome = ConvertInput(input, outputPath, options, observer, inputLimit);
    });
    return outcome;
}

ConversionOutcome ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options, ConversionObserver* observer,
                               std::uint64_t inputLimit) {
    try {
        RaisingConversionErrors([&] { Convert(input, outputPath, options, inputLimit, observer); });
    } catch (const JobStopped&) {
        return ConversionOutcome::Stopped;
    }
    return ConversionOutcome::Completed;
}

}  // namespace tarnwell
