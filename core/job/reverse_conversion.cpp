#include "core/job/reverse_conversion.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <vector>

#include "core/text/conversion_error.h"
#include "core/job/held_input.h"
#include "core/job/input_limit.h"
#include "core/platform/output_file.h"
#include "core/platform/pending_output.h"
#include "core/text/messages.h"
#include "core/decode/text_decoder.h"
#include "core/job/text_stream.h"

namespace tarnwell {

namespace {

// Text read per step: the text and its bytes stay in the processor's caches.
constexpr std::size_t kChunkText = 256 << 10;

// Fills the room given with the next piece of text and returns its length, 0 at the end.
using TextSource = std::function<std::size_t(char*, std::size_t)>;

void DecodeToSink(TextDecoder& decoder, const TextSource& read, std::optional<std::uint64_t> size,
                  TextSink& sink, ConversionObserver* observer = nullptr) {
    const std::size_t chunk = ChunkBytesFor(size, kChunkText);
    std::vector<char> text(chunk);
    // A piece of text lists at most one byte more than it has characters (see Decode); Finish
    // adds one.
    std::vector<char> bytes(chunk + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint64_t textRead = 0;
    try {
        while (const std::size_t got = read(text.data(), chunk)) {
            const std::size_t decoded = decoder.Decode({text.data(), got}, out);
            if (decoded != 0) sink.Write({bytes.data(), decoded});
            textRead += got;
            ReportProgress(observer, textRead, size);
        }
        if (const std::size_t decoded = decoder.Finish(out)) sink.Write({bytes.data(), decoded});
    } catch (const ConversionError&) {
        // The bytes before a fault in the text go out first, as a filter's would.
        if (const std::size_t decoded = decoder.BytesBeforeFault())
            sink.Write({bytes.data(), decoded});
        throw;
    }
}

void DecodeToSink(TextDecoder& decoder, InputFile& input, TextSink& sink,
                  ConversionObserver* observer = nullptr) {
    DecodeToSink(
        decoder, [&](char* room, std::size_t size) { return input.ReadChunk(room, size); },
        input.knownSize(), sink, observer);
}

// Where the output cannot be replaced whole, the bytes are written straight to it as they
// are decoded: an error part-way then leaves the bytes before it. A file decoded onto
// itself is read whole first.
void ReverseConvertInPlace(TextDecoder& decoder, InputFile& input, OutputFile& output,
                           ConversionObserver* observer) {
    StopIfAsked(observer);
    ProgressOnly progress(observer);
    if (output.isInput()) {
        const PageBuffer text = ReadWholeInput(input, kNoInputLimit);
        std::size_t done = 0;
        const auto read = [&](char* room, std::size_t size) {
            const std::size_t piece = std::min(size, text.size() - done);
            std::copy_n(text.data() + done, piece, room);
            done += piece;
            return piece;
        };
        output.EmptyFor(0);
        DecodeToSink(decoder, read, text.size(), output, &progress);
    } else {
        output.EmptyFor(0);
        DecodeToSink(decoder, input, output, &progress);
    }
    output.Close();
}

void ReverseConvert(InputFile& input, const std::filesystem::path& outputPath,
                    const ConversionOptions& options, ConversionObserver* observer) {
    TextDecoder decoder(options);  // an ambiguous prefix is refused before anything is touched
    if (PathIsFree(outputPath)) {
        if (auto pending = PendingOutput::Begin(outputPath)) {
            DecodeToSink(decoder, input, *pending, observer);
            input.Close();
            pending->Publish();
            return;
        }
    }
    // A missing folder is reported by the path's own error.
    OutputFile output(outputPath, &input);
    auto replacement = PendingOutput::BeginReplacing(output);
    if (!replacement) return ReverseConvertInPlace(decoder, input, output, observer);
    DecodeToSink(decoder, input, *replacement, observer);
    replacement->Replace(output);
}

}  // namespace

void StreamBytes(InputFile& input, const ConversionOptions& options, TextSink& sink) {
    TextDecoder decoder(options);
    DecodeToSink(decoder, input, sink);
}

ConversionOutcome ReverseConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                                      const ConversionOptions& options,
                                      ConversionObserver* observer) {
    try {
        RaisingConversionErrors([&] { ReverseConvert(input, outputPath, options, observer); });
    } catch (const JobStopped&) {
        return ConversionOutcome::Stopped;
    }
    return ConversionOutcome::Completed;
}

}  // namespace tarnwell
