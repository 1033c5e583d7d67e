/*
 * Checks that a byte range laid over a source gives exactly the chosen bytes, and that a range
 * passing the end raises an error carrying the input's size. Each range is tried twice on the same
 * 40 bytes: over a held buffer, whose size is known, and over a simulated pipe, which knows none.
 * ReadAll drains both, so one expected substring serves the two.
 */
#include "core/job/input_range.h"

#include <gtest/gtest.h>

#include <string>

#include "support/random_bytes.h"

namespace tarnwell {
namespace {

// A pipe: no size known before, and at most three bytes a read, so that a range's offset and
// length fall inside pieces.
class Trickle final : public ByteSource {
  public:
    explicit Trickle(const std::string& bytes) : rest_(bytes) {}
    std::optional<std::uint64_t> knownSize() const override { return std::nullopt; }
    std::span<const char> Next(std::span<char> room) override {
        // Once rest_ is used up the minimum is 0, and the empty piece returned is what ends the
        // loop in ReadAll.
        const std::size_t size = std::min({room.size(), rest_.size(), std::size_t{3}});
        std::copy_n(rest_.begin(), size, room.begin());
        rest_.erase(0, size);
        return room.first(size);
    }

  private:
    std::string rest_;
};

// Everything `source` gives, in rooms of 5 bytes.
std::string ReadAll(ByteSource& source) {
    std::string bytes;
    char room[5];
    for (std::span<const char> piece; !(piece = source.Next(room)).empty();)
        bytes.append(piece.data(), piece.size());
    return bytes;
}

const std::string kBytes = test::AsString(test::RandomBytes(40, 8));

TEST(InputRange, GivesTheRangeOfAFileOrAPipe) {
    // A range without a length runs to the end: offset 7 leaves 40 - 7 = 33 bytes. Offset 40 is
    // still valid and gives nothing.
    const struct {
        ByteRange range;
        std::size_t offset, length;
    } cases[] = {
        {{0, std::nullopt}, 0, 40},  {{7, std::nullopt}, 7, 33}, {{7, 11}, 7, 11}, {{0, 0}, 0, 0},
        {{40, std::nullopt}, 40, 0}, {{39, 1}, 39, 1},           {{40, 0}, 40, 0},
    };
    for (const auto& c : cases) {
        const std::string shown = std::to_string(c.range.offset) + "+" +
                                  (c.range.length ? std::to_string(*c.range.length) : "rest");
        const std::string expected = kBytes.substr(c.offset, c.length);
        HeldBytes held({kBytes.data(), kBytes.size()});
        InputRange ofHeld(held, c.range);
        EXPECT_EQ(ofHeld.knownSize(), c.length) << shown;
        EXPECT_EQ(ReadAll(ofHeld), expected) << shown;
        Trickle pipe(kBytes);
        InputRange ofPipe(pipe, c.range);
        // A pipe cannot turn an open range into a number, so only a length that was asked for is
        // known.
        EXPECT_EQ(ofPipe.knownSize(), c.range.length) << shown;
        EXPECT_EQ(ReadAll(ofPipe), expected) << shown;
    }
}

// Past the end: refused before any read where the size is known, else where the input ends,
// with the size it had.
TEST(InputRange, ARangePastTheEndRaisesTheInputsSize) {
    // UINT64_MAX + 1 wraps to 0, so a plain sum of offset and length would take the last two
    // ranges for valid ones.
    for (const ByteRange range : {ByteRange{41, std::nullopt}, ByteRange{30, 11}, ByteRange{0, 41},
                                  ByteRange{UINT64_MAX, 1}, ByteRange{1, UINT64_MAX}}) {
        const std::string shown = std::to_string(range.offset);
        HeldBytes held({kBytes.data(), kBytes.size()});
        try {
            InputRange refused(held, range);
            ADD_FAILURE() << "took " << shown;
        } catch (const InputRangePastEnd& pastEnd) {
            EXPECT_EQ(pastEnd.size, 40u) << shown;
        }
        Trickle pipe(kBytes);
        // Stands outside the try: over a pipe the constructor must accept the range, and the error
        // comes from reading.
        InputRange ofPipe(pipe, range);
        try {
            ReadAll(ofPipe);
            ADD_FAILURE() << "read " << shown;
        } catch (const InputRangePastEnd& pastEnd) {
            EXPECT_EQ(pastEnd.size, 40u) << shown;
        }
    }
}

}  // namespace
}  // namespace tarnwell
