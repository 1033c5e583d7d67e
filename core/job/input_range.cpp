/*
 * Presents part of a source as a source itself: the constructor checks a known size, then Next
 * skips the offset on its first call and counts bytes against any length.
 */
#include "core/job/input_range.h"

#include <algorithm>

namespace tarnwell {

InputRange::InputRange(ByteSource& input, const ByteRange& range) : input_(input), range_(range) {
    const std::optional<std::uint64_t> size = input_.knownSize();
    if (!size) return;
    if (!range_.FitsIn(*size)) throw InputRangePastEnd{*size};
}

std::optional<std::uint64_t> InputRange::knownSize() const {
    // Known even over a stream, as Next throws if the input falls short.
    if (range_.length) return range_.length;
    const std::optional<std::uint64_t> size = input_.knownSize();
    if (!size) return std::nullopt;
    // Offset 4 of 10 bytes leaves 6; the min keeps an offset past the size from wrapping.
    return *size - std::min(*size, range_.offset);
}

std::span<const char> InputRange::Next(std::span<char> room) {
    if (!skipped_) {
        const std::uint64_t skipped = input_.Skip(range_.offset, room);
        if (skipped < range_.offset) throw InputRangePastEnd{skipped};
        skipped_ = true;
    }
    std::size_t most = room.size();
    if (range_.length)
        most = static_cast<std::size_t>(std::min<std::uint64_t>(most, *range_.length - taken_));
    // A used-up length returns here, so an empty piece below means the input ended early.
    if (most == 0) return {};
    const std::span<const char> piece = input_.Next(room.first(most));
    if (piece.empty() && range_.length) throw InputRangePastEnd{range_.offset + taken_};
    taken_ += piece.size();
    return piece;
}

}  // namespace tarnwell
