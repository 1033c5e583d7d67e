#include "core/job/held_input.h"

#include <algorithm>
#include <vector>

#include "core/platform/available_memory.h"
#include "core/text/input_limit.h"
#include "core/text/messages.h"

namespace tarnwell {

namespace {

constexpr std::size_t kSpoolChunkBytes = 128 << 10;

// Reads of unknown length check memory again after each such step.
constexpr std::uint64_t kGrowthStep = 64 << 20;

// Reads the next bytes into `room` and returns how many, 0 at the end.
std::size_t ReadInto(ByteSource& input, std::span<char> room) {
    const std::span<const char> got = input.Next(room);
    // A source that holds its bytes already shows them where they are.
    if (got.data() != room.data()) std::copy(got.begin(), got.end(), room.begin());
    return got.size();
}

PageBuffer ReadToEnd(ByteSource& input, std::uint64_t limit) {
    // Room for one byte past the limit tells a stream that is too large from one that just
    // fits. The buffer grows a step at a time, each step checked against free memory.
    const std::uint64_t mostRoom = limit == kNoInputLimit ? limit : limit + 1;
    PageBuffer buffer;
    std::uint64_t done = 0;
    for (;;) {
        if (done == buffer.capacity()) {
            EnsureMemoryAvailable(kGrowthStep);
            buffer.Grow(std::min(buffer.capacity() + kGrowthStep, mostRoom));
        }
        const std::size_t got = ReadInto(input, {buffer.data() + done, buffer.capacity() - done});
        if (got == 0) break;
        done += got;
        if (done > limit) throw ConversionError(kInputTooLargeMessage);
    }
    buffer.set_size(done);
    return buffer;
}

}  // namespace

void CheckKnownSizeWithin(const ByteSource& input, std::uint64_t limit) {
    if (input.knownSize() && *input.knownSize() > limit)
        throw ConversionError(kInputTooLargeMessage);
}

PageBuffer ReadWholeInput(ByteSource& input, std::uint64_t limit) {
    if (!input.knownSize()) return ReadToEnd(input, limit);
    CheckKnownSizeWithin(input, limit);
    const std::uint64_t size = *input.knownSize();
    EnsureMemoryAvailable(size);
    PageBuffer buffer = PageBuffer::Allocate(size);
    buffer.Prepare(0, size);
    for (std::uint64_t done = 0; done < size;)
        done += ReadInto(input, {buffer.data() + done, static_cast<std::size_t>(size - done)});
    buffer.set_size(size);
    return buffer;
}

void SpoolInput(ByteSource& input, ScratchFile& scratch, std::uint64_t limit) {
    CheckKnownSizeWithin(input, limit);
    std::vector<char> room(kSpoolChunkBytes);
    std::uint64_t total = 0;
    for (std::span<const char> bytes; !(bytes = input.Next(room)).empty();) {
        total += bytes.size();
        if (total > limit) throw ConversionError(kInputTooLargeMessage);
        scratch.Write({bytes.data(), bytes.size()});
    }
}

}  // namespace tarnwell
