#include "core/job/held_input.h"

#include <algorithm>

#include "core/text/messages.h"
#include "core/job/input_limit.h"
#include "core/platform/available_memory.h"

namespace tarnwell {

namespace {

// Reads of unknown length check memory again after each such step.
constexpr std::uint64_t kGrowthStep = 64 << 20;

PageBuffer ReadToEnd(InputFile& input, std::uint64_t limit) {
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
        const std::size_t got = input.ReadChunk(buffer.data() + done, buffer.capacity() - done);
        if (got == 0) break;
        done += got;
        if (done > limit) throw ConversionError(kInputTooLargeMessage);
    }
    buffer.set_size(done);
    return buffer;
}

}  // namespace

void CheckKnownSizeWithin(const InputFile& input, std::uint64_t limit) {
    if (input.knownSize() && *input.knownSize() > limit)
        throw ConversionError(kInputTooLargeMessage);
}

PageBuffer ReadWholeInput(InputFile& input, std::uint64_t limit) {
    if (!input.knownSize()) return ReadToEnd(input, limit);
    CheckKnownSizeWithin(input, limit);
    const std::uint64_t size = *input.knownSize();
    EnsureMemoryAvailable(size);
    PageBuffer buffer = PageBuffer::Allocate(size);
    buffer.Prepare(0, size);
    for (std::uint64_t done = 0; done < size;)
        done += input.ReadChunk(buffer.data() + done, static_cast<std::size_t>(size - done));
    buffer.set_size(size);
    return buffer;
}

}  // namespace tarnwell
