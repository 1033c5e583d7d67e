/*
 * Turns a stream of bytes into separated items with a fixed number on each line, optionally split
 * into numbered groups, and computes the length of such text without writing it. Encode resumes
 * from three shared counters: the items written in all, in the current line and in the current
 * group. It writes whole lines in bulk where it can, and otherwise starts a line through StartLine
 * and fills it from the table of joined items. The size methods must count the same breaks and
 * separators that Encode writes, so a change to one side needs the same change to the other.
 */
#include "core/encode/item_lines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/text/conversion_error.h"
#include "core/text/digits.h"

namespace tarnwell {

namespace {

// The longest number of a group in a group break.
constexpr std::size_t kGroupDigits = 20;

// The separator goes before the item, so a line's first item can drop it by starting
// `separatorLength_` characters into its entry, and no line ends in a separator that would have to
// be taken back.
std::array<std::string, 256> JoinedItems(const SourceForm& form) {
    std::array<std::string, 256> items;
    for (int byte = 0; byte < 256; ++byte)
        items[byte] =
            std::string(form.separator) + SpellItem(form.item, static_cast<std::uint8_t>(byte));
    return items;
}

// An empty view, such as a form's missing lead, may hold no pointer, which memcpy may not take.
char* Put(char* out, std::string_view text) {
    if (text.empty()) return out;
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The entries and lengths are read through plain pointers: a store through `out` may alias
// anything, and would have the table's members read again for every item.
template <std::size_t Stride>
char* PutJoinedItems(char* out, const std::uint8_t* bytes, std::size_t count,
                     const ItemTable& joined) {
    const char* const entries = joined.entry(0);
    const std::uint32_t* const lengths = joined.lengths();
    for (std::size_t i = 0; i < count; ++i) {
        // Copies a whole entry, whatever the item's length, then advances by the length alone. An
        // entry of 6 characters at stride 8 leaves 2 bytes that the next item overwrites, so the
        // output needs slack after the last.
        std::memcpy(out, entries + bytes[i] * Stride, Stride);
        out += lengths[bytes[i]];
    }
    return out;
}

// Adds the remainder's 1 after dividing, since a + b - 1 could overflow. 25 items at 12 a line
// give 2 + 1 = 3 lines. `b` must not be 0.
std::uint64_t DivideRoundingUp(std::uint64_t a, std::uint64_t b) { return a / b + (a % b != 0); }

}  // namespace

// Keeps a reference to `form`, which must outlive this object, and needs `itemsPerLine` to be at
// least 1. UINT64_MAX as the group size lets the later comparisons and minimums work for forms
// without groups, with no separate case.
ItemLines::ItemLines(const SourceForm& form)
    : form_(form),
      joined_(JoinedItems(form)),
      separatorLength_(static_cast<std::uint32_t>(form.separator.size())),
      groupItems_(form.groups.items ? form.groups.items : UINT64_MAX) {
    const bool hexPairs =
        form.item.digits == Digits::UpperHex || form.item.digits == Digits::LowerHex;
    // A sample of a whole line, with ".." where each byte's two digits will stand.
    std::string line(form.lineBreak);
    for (std::uint32_t i = 0; i < form.itemsPerLine; ++i) {
        if (i != 0) line += form.separator;
        line += form.item.lead;
        line += "..";
    }
    // A longer line break is cut to 32 characters by the copy below, so Encode must test this flag
    // before it writes whole lines.
    lineBreakFits_ = form.lineBreak.size() <= paddedLineBreak_.size();
    form.lineBreak.copy(paddedLineBreak_.data(), paddedLineBreak_.size());
    // The first digits follow the line break and one lead; from there each step crosses two
    // digits, a separator and a lead. A line too long for HexLines is written from the table
    // instead.
    if (hexPairs && line.size() <= HexLines::kRoom)
        hexLines_.emplace(line, form.lineBreak.size() + form.item.lead.size(),
                          form.separator.size() + form.item.lead.size() + 2, form.itemsPerLine,
                          form.item.digits == Digits::LowerHex);
}

char* ItemLines::PutWholeTableLines(char* out, const std::uint8_t* bytes, std::size_t lines) const {
    const std::size_t perLine = form_.itemsPerLine;
    const char* const lineBreak = paddedLineBreak_.data();
    const std::size_t lineBreakLength = form_.lineBreak.size();
    const std::size_t separatorLength = separatorLength_;
    const std::size_t stride = joined_.stride();
    const char* const entries = joined_.entry(0);
    const std::uint32_t* const lengths = joined_.lengths();
    for (std::size_t line = 0; line < lines; ++line) {
        // Copies all 32 bytes for a constant size, then advances by the real length; the items
        // overwrite the padding.
        std::memcpy(out, lineBreak, sizeof paddedLineBreak_);
        out += lineBreakLength;
        // The first item without the separator before it.
        const char* first = entries + bytes[0] * stride + separatorLength;
        // This copy starts inside the entry and still takes a full stride, so for byte 255 it runs
        // past the last entry, into the padding ItemTable adds there.
        std::memcpy(out, first, 8);
        if (stride > 8) std::memcpy(out + 8, first + 8, stride - 8);
        out += lengths[bytes[0]] - separatorLength;
        for (std::size_t i = 1; i < perLine; ++i) {
            // The first 8 bytes are a copy of constant size; a stride of 8 needs nothing more.
            std::memcpy(out, entries + bytes[i] * stride, 8);
            if (stride > 8) std::memcpy(out + 8, entries + bytes[i] * stride + 8, stride - 8);
            out += lengths[bytes[i]];
        }
        bytes += perLine;
    }
    return out;
}

std::size_t ItemLines::RoomFor(std::size_t byteCount) const {
    // The division alone is too low: a single byte needs a break when the line before it is full,
    // though 1 / 12 is 0.
    const std::size_t breaks = byteCount / form_.itemsPerLine + 2;
    std::size_t room = byteCount * joined_.longest() +
                       breaks * std::max(form_.lineBreak.size(), form_.firstLead.size());
    if (form_.groups.items)
        room +=
            (byteCount / form_.groups.items + 2) * (form_.groups.groupBreak.size() + kGroupDigits);
    // The slack covers the widest store past the end of the text, be it a table entry, the padded
    // line break or a line of HexLines.
    return room + std::max(ItemTable::kWidestStride, HexLines::kRoom);
}

// A count that exactly fills the last group passes: with 4 groups of 100 items, 400 is accepted
// and 401 throws. Forms without groups accept any count.
void ItemLines::CheckFits(std::uint64_t byteCount) const {
    if (form_.groups.items && byteCount > std::uint64_t{form_.groups.most} * form_.groups.items)
        throw ConversionError(std::string(form_.groups.tooLargeMessage));
}

// Writes what goes before the first item of a line.
char* ItemLines::StartLine(char* out) {
    // The order of the tests matters: when a line and a group are full together, the group break
    // is written in place of the line break.
    if (count_ == 0) {
        out = Put(out, form_.firstLead);
    } else if (inGroup_ == groupItems_) {
        // One more item is about to open a new group, so the limit is tested before anything is
        // written for it. Groups count from 0: after 200 items of 100 a group, the new one is 200
        // / 100 = 2.
        CheckFits(count_ + 1);
        const std::string group = std::to_string(count_ / groupItems_);
        out = Put(out, Substitute(form_.groups.groupBreak, "group", group));
        inGroup_ = 0;
    } else {
        out = Put(out, form_.lineBreak);
    }
    inLine_ = 0;
    return out;
}

// `out` needs the room RoomFor gives for these bytes. If StartLine throws, the items before it are
// already written and counted.
char* ItemLines::Encode(std::span<const std::uint8_t> bytes, char* out) {
    const std::uint8_t* next = bytes.data();
    const std::uint8_t* const end = next + bytes.size();
    while (next != end) {
        // A whole line begins with the line break, so this path waits until the line before is
        // full. In a full group `left` is 0, and StartLine below writes the group break.
        if (count_ != 0 && inLine_ == form_.itemsPerLine && lineBreakFits_) {
            // Whole lines up to the end of the bytes or of the group.
            const std::uint64_t left = std::min<std::uint64_t>(end - next, groupItems_ - inGroup_);
            const std::size_t lines = static_cast<std::size_t>(left / form_.itemsPerLine);
            if (lines != 0) {
                out = hexLines_ ? hexLines_->Put(next, lines, out)
                                : PutWholeTableLines(out, next, lines);
                const std::size_t done = lines * form_.itemsPerLine;
                // `inLine_` needs no update, as the last line written is full too. With 30 bytes
                // left and 12 a line, 24 are written here and the other 6 go through StartLine.
                next += done;
                inGroup_ += done;
                count_ += done;
                continue;
            }
        }
        if (count_ == 0 || inLine_ == form_.itemsPerLine || inGroup_ == groupItems_) {
            out = StartLine(out);
            // The line's first item has no separator before it.
            const std::uint8_t byte = *next++;
            const std::uint32_t length = joined_.length(byte) - separatorLength_;
            // Copies the exact length, without the table's wide copy.
            std::memcpy(out, joined_.entry(byte) + separatorLength_, length);
            out += length;
            ++inLine_;
            ++inGroup_;
            ++count_;
        }
        // The run stops at the end of the line, the bytes or the group, whichever comes first. It
        // may be 0, such as when the item just written filled the line, and then nothing is
        // copied.
        const std::size_t run = std::min<std::uint64_t>({form_.itemsPerLine - inLine_,
                                                         static_cast<std::uint64_t>(end - next),
                                                         groupItems_ - inGroup_});
        // Selects a copy whose size is known at compile time.
        switch (joined_.stride()) {
            case 8:
                out = PutJoinedItems<8>(out, next, run, joined_);
                break;
            case 16:
                out = PutJoinedItems<16>(out, next, run, joined_);
                break;
            default:
                out = PutJoinedItems<ItemTable::kWidestStride>(out, next, run, joined_);
        }
        next += run;
        inLine_ += static_cast<std::uint32_t>(run);
        inGroup_ += run;
        count_ += run;
    }
    return out;
}

std::string_view ItemLines::Ending(std::uint64_t count) const {
    return count == 0 ? form_.noItems : form_.afterLast;
}

std::string ItemLines::GroupList(std::uint64_t count) const {
    const Groups& groups = form_.groups;
    if (!groups.items || groups.reference.empty() || count == 0) return {};
    // Checked before the loop, which keeps the list within the groups the form can take.
    CheckFits(count);
    std::string list(groups.listLead);
    const std::uint64_t total = DivideRoundingUp(count, groups.items);
    for (std::uint64_t group = 0; group < total; ++group) {
        // Group 0 follows `listLead` directly. With 4 references a line, groups 4 and 8 start new
        // lines and the others follow a separator.
        if (group != 0)
            list += group % groups.perLine == 0 ? groups.listLineBreak : groups.listSeparator;
        list += Substitute(groups.reference, "group", std::to_string(group));
    }
    return list;
}

// Counts what stands between the items: the first lead, line breaks, separators and group breaks.
// It depends on the number of bytes and not on their values.
std::uint64_t ItemLines::JoinersSize(std::uint64_t byteCount) const {
    if (byteCount == 0) return 0;
    CheckFits(byteCount);
    const std::uint64_t groupCount = DivideRoundingUp(byteCount, std::min(byteCount, groupItems_));
    // Every group but the last is whole and has the same joiners: counted once, so that the
    // size of a large input with many groups takes no longer than a small one's.
    const auto groupJoiners = [this](std::uint64_t items) {
        // Each line's first item has no separator. 30 items at 12 a line make 3 lines, with 2 line
        // breaks and 27 separators.
        const std::uint64_t lines = DivideRoundingUp(items, form_.itemsPerLine);
        return (lines - 1) * form_.lineBreak.size() + (items - lines) * separatorLength_;
    };
    std::uint64_t size = form_.firstLead.size();
    if (groupCount > 1) size += (groupCount - 1) * groupJoiners(groupItems_);
    // The last group takes what remains: 250 items in groups of 100 leave 50, while 200 leave a
    // full 100.
    size += groupJoiners(byteCount - (groupCount - 1) * std::min(byteCount, groupItems_));
    const std::string_view groupBreak = form_.groups.groupBreak;
    // A break that names its group varies in length with the number, as from 9 to 10, so each is
    // spelled out. Group 0 has the first lead instead of a break.
    if (groupBreak.find("{group}") == std::string_view::npos) {
        size += (groupCount - 1) * groupBreak.size();
    } else {
        for (std::uint64_t group = 1; group < groupCount; ++group)
            size += Substitute(groupBreak, "group", std::to_string(group)).size();
    }
    return size;
}

std::uint64_t ItemLines::TextSize(std::span<const std::uint8_t> bytes) const {
    std::uint64_t items = 0;
    for (const std::uint8_t byte : bytes) items += joined_.length(byte);
    // The table's lengths include a separator for every item; all are taken off, and JoinersSize
    // adds back those really written. For 30 items with ", " at 12 a line, 60 characters go and 54
    // return.
    return items - bytes.size() * separatorLength_ + JoinersSize(bytes.size());
}

// Takes the separator out of the table's shortest entry, since JoinersSize counts separators
// itself.
std::uint64_t ItemLines::ShortestTextSize(std::uint64_t byteCount) const {
    return byteCount * (joined_.shortest() - separatorLength_) + JoinersSize(byteCount);
}

std::uint64_t ItemLines::LargestTextSize(std::uint64_t byteCount) const {
    return byteCount * (joined_.longest() - separatorLength_) + JoinersSize(byteCount);
}

}  // namespace tarnwell
