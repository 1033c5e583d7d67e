#include "core/reverse_conversion.h"

#include <memory>
#include <new>

#include "core/conversion_error.h"
#include "core/platform/output_file.h"
#include "core/platform/pending_output.h"
#include "core/text_decoder.h"

namespace tarnwell {

namespace {

// Text read per step: the text and its bytes stay in the processor's caches.
constexpr std::size_t kChunkText = 256 << 10;

std::unique_ptr<char[]> AllocateChunk(std::size_t size) {
    std::unique_ptr<char[]> chunk(new (std::nothrow) char[size]);
    if (!chunk) ThrowOutOfMemory();
    return chunk;
}

// Decodes text that `read(buffer, room)` brings a piece at a time (0 at the end).
template <typename ReadPiece>
void DecodeToSink(TextDecoder& decoder, ReadPiece read, TextSink& sink) {
    const auto text = AllocateChunk(kChunkText);
    // A piece of text lists at most as many bytes as it has characters; Finish adds one.
    const auto bytes = AllocateChunk(kChunkText + 1);
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.get());
    while (const std::size_t got = read(text.get(), kChunkText)) {
        const std::size_t size = decoder.Decode({text.get(), got}, out);
        if (size != 0) sink.Write({bytes.get(), size});
    }
    if (const std::size_t size = decoder.Finish(out)) sink.Write({bytes.get(), size});
}

void DecodeToSink(TextDecoder& decoder, InputFile& input, TextSink& sink) {
    DecodeToSink(
        decoder, [&](char* buffer, std::size_t room) { return input.ReadChunk(buffer, room); },
        sink);
}

}  // namespace

void StreamBytes(InputFile& input, const ConversionOptions& options, TextSink& sink) {
    TextDecoder decoder(options);
    DecodeToSink(decoder, input, sink);
}

void ReverseConvertInput(InputFile& input, const std::filesystem::path& outputPath,
                         const ConversionOptions& options) {
    TextDecoder decoder(options);  // an ambiguous prefix is refused before anything is touched
    if (auto pending = PendingOutput::Begin(outputPath)) {
        DecodeToSink(decoder, input, *pending);
        input.Close();  // the output may be the input itself
        pending->Publish();
        return;
    }
    // Where the output's folder cannot take a file without a name, the bytes are written
    // straight to the path, as the forward job writes its text there: an error part-way
    // then leaves the bytes before it. A missing folder is reported by the path's own error.
    OutputFile output(outputPath);
    if (input.IsSameFileAs(output.fd())) {
        // Emptying the output would empty the input: read the text whole first.
        const PageBuffer text = input.ReadAll();
        input.Close();
        std::size_t done = 0;
        output.EmptyFor(0);
        DecodeToSink(
            decoder,
            [&](char* buffer, std::size_t room) {
                const std::size_t size = std::min(room, text.size() - done);
                std::copy_n(text.data() + done, size, buffer);
                done += size;
                return size;
            },
            output);
    } else {
        output.EmptyFor(0);
        DecodeToSink(decoder, input, output);
    }
    output.Close();
}

}  // namespace tarnwell
