#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarnwell {

// Whole lines that are all alike but for two hexadecimal digits a byte at evenly spaced
// places, such as the source forms' ",\n  0x41, 0x42, ..." lines. Where KernelVectorUnit()
// has a vector unit, the digits of many lines are written at once by EncodeHex and each line
// is then put together sixteen characters at a time: a shuffle takes that stretch's digits
// from the line's digits and the line's other characters are laid over them. Else each line
// is a copy of its frame with the digits copied in, two characters a byte from a table.
class HexLines {
  public:
    // The longest line; every line is written this wide, the next one over its end.
    static constexpr std::size_t kRoom = 128;

    // `line` is a line's text, of at most kRoom characters, with anything in the places of
    // the digits; `firstDigits` is where the first byte's digits stand, `stride` the distance
    // from one byte's digits to the next, `perLine` the bytes of a line.
    HexLines(std::string_view line, std::size_t firstDigits, std::size_t stride,
             std::size_t perLine, bool lowerCase);

    // Writes `lines` lines of perLine() bytes each at `out`, and returns where the text
    // ends; it writes up to kRoom characters past that.
    char* Put(const std::uint8_t* bytes, std::size_t lines, char* out) const;

    std::size_t perLine() const { return perLine_; }

  private:
    static constexpr std::size_t kStretches = kRoom / 16;

    std::size_t length_;
    std::size_t firstDigits_;
    std::size_t stride_;
    std::size_t perLine_;
    std::size_t stretches_;  // sixteen-character stretches that cover the line
    const char* digitPairs_;
    // The line with its digits' places 0, or 0x20 for lower case: the case bit, laid over an
    // upper-case digit, makes it lower case and leaves a decimal digit as it is.
    alignas(16) std::array<char, kRoom> frame_{};
    // For each character of a stretch, which of the sixteen line digits from `windows_` goes
    // there, or 0x80 (no digit: the shuffle gives 0 there).
    alignas(16) std::array<std::uint8_t, kRoom> picks_{};
    // For each stretch, where in the line's digits its first digit stands.
    std::array<std::uint8_t, kStretches> windows_{};
};

}  // namespace tarnwell
