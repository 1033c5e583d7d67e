// Formatting speed of each format, in input bytes per second, without any file work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "core/encode/byte_formatter.h"
#include "core/job/conversion_observer.h"
#include "core/platform/code_page.h"
#include "core/encode/text_encoder.h"
#include "core/job/text_stream.h"

namespace {

using tarnwell::ConversionOptions;
using tarnwell::OutputFormat;

const std::vector<std::uint8_t>& RandomInput() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> data(64 << 20);
        std::mt19937_64 generator(2024);
        for (auto& byte : data) byte = static_cast<std::uint8_t>(generator());
        return data;
    }();
    return bytes;
}

void Format(benchmark::State& state, ConversionOptions options) {
    tarnwell::SetAnsiCodePage("UTF-8");
    const auto& bytes = RandomInput();
    for (auto _ : state) {
        auto text = tarnwell::FormatBytes(bytes, options);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Encodes `bytes` a chunk at a time into one buffer, as the file job does, so no fresh
// memory is touched: what the encoder itself costs for each chunk size.
void EncodeInChunks(benchmark::State& state, const ConversionOptions& options,
                    std::span<const std::uint8_t> bytes, std::size_t chunkBytes) {
    tarnwell::SetAnsiCodePage("UTF-8");
    tarnwell::TextEncoder encoder(options);
    std::vector<char> text(encoder.RoomFor(chunkBytes));
    for (auto _ : state) {
        for (std::size_t done = 0; done < bytes.size(); done += chunkBytes) {
            char* end = encoder.Encode(
                bytes.subspan(done, std::min(chunkBytes, bytes.size() - done)), text.data());
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void FormatInOneBuffer(benchmark::State& state, const ConversionOptions& options,
                       std::span<const std::uint8_t> bytes) {
    EncodeInChunks(state, options, bytes, 128 << 10);
}

// Chunk sizes from 16 KiB to 1 MiB, over 64 MiB.
void EncodeChunkSize(benchmark::State& state, ConversionOptions options) {
    EncodeInChunks(state, options, RandomInput(), static_cast<std::size_t>(state.range(0)) << 10);
}

BENCHMARK_CAPTURE(EncodeChunkSize, Hex, ConversionOptions{OutputFormat::Hex, false, ""})
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeChunkSize, Dec, ConversionOptions{OutputFormat::Dec, false, ""})
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeChunkSize, CByteArray,
                  ConversionOptions{OutputFormat::CByteArray, false, ""})
    ->RangeMultiplier(4)
    ->Range(16, 1024)
    ->Unit(benchmark::kMillisecond);

// The encoding work alone, on warm memory.
void FormatWarm(benchmark::State& state, ConversionOptions options) {
    FormatInOneBuffer(state, options, RandomInput());
}

// The formatting work on an input and text small enough to stay in the processor's caches:
// what the formatter itself costs, apart from the memory it writes.
void FormatCached(benchmark::State& state, ConversionOptions options) {
    FormatInOneBuffer(state, options, std::span(RandomInput()).first(64 << 10));
}

BENCHMARK_CAPTURE(FormatCached, Hex, ConversionOptions{OutputFormat::Hex, false, ""});
BENCHMARK_CAPTURE(FormatCached, Dec, ConversionOptions{OutputFormat::Dec, false, ""});
BENCHMARK_CAPTURE(FormatCached, DecPrefixed, ConversionOptions{OutputFormat::Dec, true, "&H"});
BENCHMARK_CAPTURE(FormatCached, CByteArray, ConversionOptions{OutputFormat::CByteArray, false, ""});
// Source forms written in whole lines of hex items. (Java is held to 32 MiB, less than the
// bytes one encoder sees here over all its runs.)
BENCHMARK_CAPTURE(FormatCached, CArray, ConversionOptions{OutputFormat::CArray, false, ""});
BENCHMARK_CAPTURE(FormatCached, Python, ConversionOptions{OutputFormat::Python, false, ""});

BENCHMARK_CAPTURE(FormatWarm, Hex, ConversionOptions{OutputFormat::Hex, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FormatWarm, Dec, ConversionOptions{OutputFormat::Dec, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FormatWarm, DecPrefixed, ConversionOptions{OutputFormat::Dec, true, "&H"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FormatWarm, CByteArray, ConversionOptions{OutputFormat::CByteArray, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FormatWarm, CArray, ConversionOptions{OutputFormat::CArray, false, ""})
    ->Unit(benchmark::kMillisecond);

// Takes the text and lets it go, so that only the file job's own loop is measured.
class DiscardingSink : public tarnwell::TextSink {
  public:
    void Write(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

// The file job's chunk loop over 64 MiB, with no observer and with the window's: what being
// watched and stoppable costs.
void StreamWatched(benchmark::State& state, bool watched) {
    tarnwell::SetAnsiCodePage("UTF-8");
    const auto& bytes = RandomInput();
    DiscardingSink sink;
    for (auto _ : state) {
        tarnwell::SharedProgress progress;
        tarnwell::StreamText(bytes, {OutputFormat::Hex, false, ""}, sink,
                             watched ? &progress : nullptr);
        benchmark::DoNotOptimize(progress.bytesDone());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(StreamWatched, Unwatched, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StreamWatched, WithSharedProgress, true)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Format, Hex, ConversionOptions{OutputFormat::Hex, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, HexPrefixed, ConversionOptions{OutputFormat::Hex, true, "0x"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, Dec, ConversionOptions{OutputFormat::Dec, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, DecPrefixed, ConversionOptions{OutputFormat::Dec, true, "&H"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, CByteArray, ConversionOptions{OutputFormat::CByteArray, false, ""})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Format, LongPrefix,
                  ConversionOptions{OutputFormat::Dec, true, std::string(64, 'p')})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
