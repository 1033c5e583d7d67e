#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/encode/hex_lines.h"
#include "core/encode/item_table.h"
#include "core/forms/source_forms.h"

namespace tarnwell {

// The items of a form that puts a fixed number of them on a line (LineRule::EveryItems),
// with what goes between them: the lead before the first, the separator, the line break,
// and the break between groups where the form has groups. Encoding goes on from where the
// last run of bytes ended, so where the runs end never changes the text.
class ItemLines {
  public:
    explicit ItemLines(const SourceForm& form);

    // The room Encode needs for `byteCount` more bytes, with the slack of its wide copies.
    std::size_t RoomFor(std::size_t byteCount) const;

    // Writes the text of `bytes` at `out` and returns where it ends. Raises the form's
    // message when the bytes go beyond the groups it can take.
    char* Encode(std::span<const std::uint8_t> bytes, char* out);

    std::uint64_t count() const { return count_; }

    // What ends the items once `count` bytes are written: the text after the last item, or
    // the text that stands for no items.
    std::string_view Ending(std::uint64_t count) const;
    // The trailer's list of groups for `count` bytes.
    std::string GroupList(std::uint64_t count) const;

    // The length of the text of `bytes` from the start, ending excluded.
    std::uint64_t TextSize(std::span<const std::uint8_t> bytes) const;
    // The same for `byteCount` bytes that all have the shortest item.
    std::uint64_t ShortestTextSize(std::uint64_t byteCount) const;
    // The same for `byteCount` bytes that all have the longest item.
    std::uint64_t LargestTextSize(std::uint64_t byteCount) const;

    // Raises the form's message when `byteCount` bytes need more groups than it can take.
    void CheckFits(std::uint64_t byteCount) const;

  private:
    std::uint64_t JoinersSize(std::uint64_t byteCount) const;
    char* StartLine(char* out);
    char* PutWholeTableLines(char* out, const std::uint8_t* bytes, std::size_t lines) const;

    const SourceForm& form_;
    ItemTable joined_;  // separator and item
    std::uint32_t separatorLength_;
    std::uint64_t groupItems_;  // UINT64_MAX where the form has no groups
    std::uint64_t count_ = 0;
    std::uint32_t inLine_ = 0;
    std::uint64_t inGroup_ = 0;

    // Forms whose items are a lead and two hexadecimal digits write whole lines through
    // `hexLines_`, whose lines are the line break and the line's items (a group's first line is
    // started by StartLine, which writes the group break). Other forms write whole lines as the
    // line break, then one table entry a byte, each copied whole.
    std::optional<HexLines> hexLines_;
    std::array<char, 32> paddedLineBreak_{};
    bool lineBreakFits_ = false;
};

}  // namespace tarnwell
