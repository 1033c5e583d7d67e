#include "core/job/text_stream.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "core/encode/text_encoder.h"
#include "core/job/held_input.h"
#include "core/job/input_range.h"
#include "core/job/write_behind.h"
#include "core/platform/scratch_file.h"
#include "core/text/messages.h"

namespace tarnwell {

namespace {

// Bytes encoded per step. Measured here from 64 KiB to 1 MiB: 128 KiB keeps the bytes and
// their text in the processor's caches while the kernel copies the text out.
constexpr std::size_t kChunkBytes = 128 << 10;
// A prefix so long that a chunk's text would outgrow this takes fewer bytes a step.
constexpr std::size_t kLargestChunkText = 8 << 20;

constexpr std::size_t kSmallestFileChunkBytes = 4 << 10;

// The first step, doubled at each step up to a whole chunk. The buffers are left uncleared,
// so a page of them costs nothing until it is first written, and then more than a read and a
// write together (measured here: 10 us against 1 us): a small input's text touches the pages
// of its first few steps rather than of one step as large as the input.
constexpr std::size_t kFirstStepBytes = 4 << 10;

// An input shorter than this is written on the job's own thread: starting a writer costs
// more than it saves in a short run.
constexpr std::uint64_t kWrittenBehindFrom = 1 << 20;

// The encoder with a buffer for one chunk's text, or two where the text is written behind:
// one is written while the next chunk's text is made in the other. The header goes out with
// the first chunk's text rather than in a write of its own.
class ChunkEncoder {
  public:
    // Takes at most `largestChunk` bytes a step; `byteCount` is the input's size where known.
    ChunkEncoder(const ConversionOptions& options, std::optional<std::uint64_t> byteCount,
                 std::uint64_t largestChunk, bool writtenBehind)
        : encoder_(options, byteCount) {
        chunkBytes_ =
            static_cast<std::size_t>(std::clamp<std::uint64_t>(largestChunk, 1, kChunkBytes));
        while (chunkBytes_ > 1 && encoder_.RoomFor(chunkBytes_) > kLargestChunkText)
            chunkBytes_ /= 2;
        // Left uncleared (see kFirstStepBytes).
        const std::size_t room = encoder_.header().size() + encoder_.RoomFor(chunkBytes_);
        texts_[0].reset(new char[room]);
        if (writtenBehind) texts_[1].reset(new char[room]);
        pendingHeader_ = encoder_.header();
    }

    std::size_t chunkBytes() const { return chunkBytes_; }

    void Encode(std::span<const std::uint8_t> bytes, TextSink& sink) {
        Send(encoder_.Encode(bytes, Start()), sink);
    }

    void Finish(TextSink& sink) {
        const std::string trailer = encoder_.trailer();
        Send(std::copy(trailer.begin(), trailer.end(), Start()), sink);
    }

  private:
    // Where the next text goes: after the header, while that has not gone out yet.
    char* Start() {
        char* out = std::copy(pendingHeader_.begin(), pendingHeader_.end(), text());
        pendingHeader_ = {};
        return out;
    }

    char* text() { return texts_[current_].get(); }

    void Send(const char* end, TextSink& sink) {
        if (end == text()) return;
        sink.Write({text(), static_cast<std::size_t>(end - text())});
        if (texts_[1]) current_ ^= 1;
    }

    TextEncoder encoder_;
    std::size_t chunkBytes_;
    // Working memory of a few megabytes at most: only inputs held whole are checked
    // against the memory the system has available.
    std::unique_ptr<char[]> texts_[2];
    int current_ = 0;
    std::string_view pendingHeader_;
};

bool WorthWritingBehind(std::optional<std::uint64_t> size, const ConversionOptions& options) {
    // Plain hex is made in a small part of the time its text takes to write, and the writer
    // would copy that text from the other processor's cache: measured here, 256 MiB to a new
    // file took 0.155-0.163 s written behind against 0.145-0.150 s on one thread.
    if (options.format == OutputFormat::Hex && !options.addPrefix) return false;
    return !size || *size >= kWrittenBehindFrom;
}

}  // namespace

ConversionOutcome OutcomeOf(const std::function<void()>& job) {
    try {
        RaisingConversionErrors(job);
    } catch (const JobStopped&) {
        return ConversionOutcome::Stopped;
    } catch (const OutputExists&) {
        return ConversionOutcome::OutputExists;
    }
    return ConversionOutcome::Completed;
}

void StopIfAsked(const ConversionObserver* observer) {
    if (observer && observer->StopRequested()) throw JobStopped{};
}

std::size_t ChunkBytesFor(std::optional<std::uint64_t> size, std::size_t largest) {
    if (!size) return largest;
    return static_cast<std::size_t>(
        std::clamp<std::uint64_t>(std::bit_ceil(*size + 1), kSmallestFileChunkBytes, largest));
}

void ReportProgress(ConversionObserver* observer, std::uint64_t done,
                    std::optional<std::uint64_t> size) {
    if (!observer) return;
    observer->Progressed(done, size);
    StopIfAsked(observer);
}

void StreamText(ByteSource& input, const ConversionOptions& options, TextSink& sink,
                std::uint64_t byteLimit, ConversionObserver* observer) {
    if (!options.range.IsWhole()) {
        InputRange range(input, options.range);
        ConversionOptions whole = options;
        whole.range = {};
        StreamText(range, whole, sink, byteLimit, observer);
        return;
    }
    // A form whose header states the number of bytes cannot start its text before the end
    // of an input of unknown size (a pipe): that input is read whole first, into a file of
    // our own, or where the system has none for us, into memory.
    if (TextEncoder::NeedsCountFirst(options) && !input.knownSize()) {
        if (std::optional<ScratchFile> scratch = ScratchFile::Create()) {
            SpoolInput(input, *scratch, byteLimit);
            StreamText(*scratch, options, sink, byteLimit, observer);
            return;
        }
        const PageBuffer bytes = ReadWholeInput(input, byteLimit);
        HeldBytes held({bytes.data(), bytes.size()});
        StreamText(held, options, sink, byteLimit, observer);
        return;
    }
    const std::optional<std::uint64_t> size = input.knownSize();
    const bool writtenBehind = WorthWritingBehind(size, options);
    ChunkEncoder encoder(options, size, ChunkBytesFor(size, kChunkBytes), writtenBehind);
    // Made after the encoder, it goes first: the text under way is written before its
    // buffer goes.
    std::optional<WriteBehind> behind;
    if (writtenBehind) behind.emplace(sink);
    TextSink& out = behind ? static_cast<TextSink&>(*behind) : sink;
    const std::unique_ptr<char[]> room(new char[encoder.chunkBytes()]);
    const std::span<char> chunk(room.get(), encoder.chunkBytes());
    std::size_t step = std::min(kFirstStepBytes, chunk.size());
    std::uint64_t total = 0;
    for (std::span<const char> bytes; !(bytes = input.Next(chunk.first(step))).empty();) {
        step = std::min(2 * step, chunk.size());
        total += bytes.size();
        if (total > byteLimit) throw ConversionError(kInputTooLargeMessage);
        encoder.Encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, out);
        ReportProgress(observer, total, size);
    }
    encoder.Finish(out);
    if (behind) behind->Finish();
}

void StreamText(std::span<const std::uint8_t> bytes, const ConversionOptions& options,
                TextSink& sink, ConversionObserver* observer) {
    HeldBytes held({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    StreamText(held, options, sink, kNoInputLimit, observer);
}

}  // namespace tarnwell
