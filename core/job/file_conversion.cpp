/*
 * Runs a file job from an open input to a committed output. Each job first draws up a plan of how
 * large its text can be, opens the output with that plan, writes the text and commits last. An
 * error on the way leaves the commit unreached. The entry points differ in who opens the input and
 * whether the text is encoded from it or handed in ready.
 */
#include "core/job/file_conversion.h"

#include <algorithm>
#include <optional>

#include "core/encode/text_encoder.h"
#include "core/job/held_input.h"
#include "core/job/input_range.h"
#include "core/job/text_stream.h"
#include "core/job/whole_output.h"
#include "core/text/messages.h"

namespace tarnwell {

namespace {

// The plan for the bytes converted: those of the options' range. A range past the end of
// an input of known size is refused here, before the output is touched.
TextPlan PlanFor(InputFile& input, const ConversionOptions& options, std::uint64_t inputLimit) {
    TextPlan plan;
    std::optional<std::uint64_t> size = input.knownSize();
    if (!options.range.IsWhole()) size = InputRange(input, options.range).knownSize();
    // An input of unknown size, such as a pipe, leaves both bounds at their defaults; sizeOf can
    // still give the exact size once the bytes are held.
    if (size) {
        const TextEncoder encoder(options);
        plan.leastSize = encoder.ShortestTextSize(*size);
        plan.largestSize = encoder.LargestTextSize(*size);
    }
    // The bytes held are the whole input; the text is of the range in them.
    plan.sizeOf = [options](std::span<const std::uint8_t> bytes) {
        // Clamping keeps subspan within the bytes held. With 10 bytes, offset 4 and length 100
        // give 6 bytes; offset 12 becomes 10 and leaves none.
        const std::uint64_t offset = std::min<std::uint64_t>(options.range.offset, bytes.size());
        const std::uint64_t length =
            std::min(options.range.length.value_or(UINT64_MAX), bytes.size() - offset);
        return TextEncoder(options).TextSize(bytes.subspan(offset, length));
    };
    plan.inputLimit = inputLimit;
    return plan;
}

void Convert(InputFile& input, const std::filesystem::path& outputPath,
             const ConversionOptions& options, std::uint64_t inputLimit,
             ConversionObserver* observer, ExistingOutput existing) {
    // Comes before the output is opened, so an input known to be too large fails with the output
    // untouched.
    CheckKnownSizeWithin(input, inputLimit);
    WholeOutput output(outputPath, input, PlanFor(input, options, inputLimit), observer, existing);
    // Reads through the output's own input and observer, not the parameters: a file converted onto
    // itself in place has to be read from its copy.
    StreamText(output.input(), options, output, inputLimit, output.observer());
    output.Commit();
}

}  // namespace

ConversionOutcome ConvertFile(const std::filesystem::path& inputPath,
                              const std::filesystem::path& outputPath,
                              const ConversionOptions& options, ConversionObserver* observer,
                              std::uint64_t inputLimit) {
    ConversionOutcome outcome = ConversionOutcome::Completed;
    // Opening the input can fail too, and that happens outside ConvertInput, so the wrapper has to
    // enclose both.
    RaisingConversionErrors([&] {
        InputFile input(inputPath);
        outcome = ConvertInput(input, outputPath, options, observer, inputLimit);
    });
    return outcome;
}

ConversionOutcome ConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                               const ConversionOptions& options, ConversionObserver* observer,
                               std::uint64_t inputLimit, ExistingOutput existing) {
    return OutcomeOf([&] { Convert(input, outputPath, options, inputLimit, observer, existing); });
}

ConversionOutcome WriteTextFor(InputFile& input, const std::filesystem::path& outputPath,
                               std::string_view text, ExistingOutput existing) {
    return OutcomeOf([&] {
        TextPlan plan;
        plan.leastSize = text.size();
        plan.largestSize = text.size();
        // The size is known exactly, so both bounds equal it and the input's bytes are ignored.
        plan.sizeOf = [size = text.size()](std::span<const std::uint8_t>) { return size; };
        WholeOutput output(outputPath, input, plan, nullptr, existing);
        output.Write(text);
        output.Commit();
    });
}

}  // namespace tarnwell
