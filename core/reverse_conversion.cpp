#include "core/reverse_conversion.h"

#include <vector>

#include "core/conversion_error.h"
#include "core/platform/output_file.h"
#include "core/platform/pending_output.h"
#include "core/text_decoder.h"
#include "core/text_stream.h"

namespace tarnwell {

namespace {

// Text read per step: the text and its bytes stay in the processor's caches.
constexpr std::size_t kChunkText = 256 << 10;

void DecodeToSink(TextDecoder& decoder, InputFile& input, TextSink& sink,
                  ConversionObserver* observer = nullptr) {
    std::vector<char> text(kChunkText);
    // A piece of text lists at most one byte more than it has characters (see Decode); Finish
    // adds one.
    std::vector<char> bytes(kChunkText + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint64_t textRead = 0;
    try {
        while (const std::size_t got = input.ReadChunk(text.data(), kChunkText)) {
            const std::size_t size = decoder.Decode({text.data(), got}, out);
            if (size != 0) sink.Write({bytes.data(), size});
            textRead += got;
            ReportProgress(observer, textRead, input.knownSize());
        }
        if (const std::size_t size = decoder.Finish(out)) sink.Write({bytes.data(), size});
    } catch (const ConversionError&) {
        // The bytes before a fault in the text go out first, as a filter's would.
        if (const std::size_t size = decoder.BytesBeforeFault()) sink.Write({bytes.data(), size});
        throw;
    }
}

void ReverseConvert(InputFile& input, const std::filesystem::path& outputPath,
                    const ConversionOptions& options, ConversionObserver* observer) {
    TextDecoder decoder(options);  // an ambiguous prefix is refused before anything is touched
    if (auto pending = PendingOutput::Begin(outputPath)) {
        DecodeToSink(decoder, input, *pending, observer);
        input.Close();  // the output may be the input itself
        pending->Publish();
        return;
    }
    // Where the output's folder cannot take a file without a name, the bytes are written
    // straight to the path as they are decoded: an error part-way then leaves the bytes
    // before it. A missing folder is reported by the path's own error, and the input itself
    // as output by its lock, before it is emptied.
    OutputFile output(outputPath);
    output.EmptyFor(0);
    DecodeToSink(decoder, input, output, observer);
    output.Close();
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
        ReverseConvert(input, outputPath, options, observer);
    } catch (const JobStopped&) {
        return ConversionOutcome::Stopped;
    }
    return ConversionOutcome::Completed;
}

}  // namespace tarnwell
