#include "core/job/reverse_conversion.h"

#include <algorithm>
#include <vector>

#include "core/decode/text_decoder.h"
#include "core/job/text_stream.h"
#include "core/job/whole_output.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

namespace {

// Text read per step: the text and its bytes stay in the processor's caches.
constexpr std::size_t kChunkText = 256 << 10;

// The zeros an array declared longer than its items is padded with, a buffer at a time.
void WriteZeros(std::uint64_t count, std::vector<char>& buffer, TextSink& sink) {
    if (count == 0) return;
    std::fill(buffer.begin(), buffer.end(), '\0');
    while (count != 0) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        sink.Write({buffer.data(), size});
        count -= size;
    }
}

void DecodeToSink(TextDecoder& decoder, ByteSource& input, TextSink& sink,
                  ConversionObserver* observer = nullptr) {
    const std::optional<std::uint64_t> size = input.knownSize();
    std::vector<char> room(ChunkBytesFor(size, kChunkText));
    // A piece of text lists at most one byte more than it has characters (see Decode); Finish
    // adds one.
    std::vector<char> bytes(room.size() + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::uint64_t textRead = 0;
    try {
        for (std::span<const char> text; !(text = input.Next(room)).empty();) {
            const std::size_t decoded = decoder.Decode({text.data(), text.size()}, out);
            if (decoded != 0) sink.Write({bytes.data(), decoded});
            textRead += text.size();
            ReportProgress(observer, textRead, size);
        }
        if (const std::size_t decoded = decoder.Finish(out)) sink.Write({bytes.data(), decoded});
        WriteZeros(decoder.ZerosAfter(), bytes, sink);
    } catch (const ConversionError&) {
        // The bytes before a fault in the text go out first, as a filter's would, and the
        // zeros of an array padded to its length before it.
        if (const std::size_t decoded = decoder.BytesBeforeFault())
            sink.Write({bytes.data(), decoded});
        WriteZeros(decoder.ZerosAfter(), bytes, sink);
        throw;
    }
}

// The size of the bytes is known only once the text is read: no room is checked before, and
// an output written in place is made aside first, as the text may prove wrong part-way.
void ReverseConvert(InputFile& input, const std::filesystem::path& outputPath,
                    const ConversionOptions& options, ConversionObserver* observer,
                    ExistingOutput existing) {
    TextDecoder decoder(options);  // an ambiguous prefix is refused before anything is touched
    TextPlan plan;
    plan.mayFailPartWay = true;
    WholeOutput output(outputPath, input, plan, observer, existing);
    DecodeToSink(decoder, output.input(), output, output.observer());
    output.Commit();
}

}  // namespace

void StreamBytes(ByteSource& input, const ConversionOptions& options, TextSink& sink) {
    TextDecoder decoder(options);
    DecodeToSink(decoder, input, sink);
}

ConversionOutcome ReverseConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                                      const ConversionOptions& options,
                                      ConversionObserver* observer, ExistingOutput existing) {
    return OutcomeOf([&] { ReverseConvert(input, outputPath, options, observer, existing); });
}

}  // namespace tarnwell
