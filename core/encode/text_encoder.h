#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/encode/item_lines.h"
#include "core/encode/item_table.h"
#include "core/encode/width_line.h"
#include "core/forms/conversion_options.h"
#include "core/forms/source_forms.h"

namespace tarnwell {

// Turns bytes into the text of one form of the table (source_forms.h) a chunk at a time:
// the header, the items of each chunk in turn, then the trailer. The line counts carry from
// chunk to chunk, so where the chunks end never changes the text.
//
// The paths, by the row's line rule and item spelling and the prefix (the ANSI form of the
// prefix, converted once here):
// - Forms with a fixed number of items a line: ItemLines, a copy of one whole table entry
//   (separator and item) per byte, or for hexadecimal items HexLines: with a vector unit the
//   digits by EncodeHex and each line put together from them, else a copy of a whole line
//   and then the digits.
// - Hex without a prefix: EncodeHex, 32 bytes a step with AVX2.
// - Dec and C without a prefix: EncodeDecList and EncodeCItems, sixteen bytes a step with
//   AVX2; their last few bytes, and all of them without AVX2, come from the item table.
// - Any format with a prefix of up to ItemTable::kWidestStride characters with its number:
//   a copy of one whole item-table entry per byte.
// - A longer prefix: the prefix, then the number and separator from the table of bodies.
// The vector paths run where KernelVectorUnit() says so (core/text/vector_unit.h).
class TextEncoder {
  public:
    // `byteCount`: how many bytes the text will list, where that is known before; a form
    // that states it in its header (CountFirst) needs it.
    explicit TextEncoder(const ConversionOptions& options,
                         std::optional<std::uint64_t> byteCount = std::nullopt);
    // The encoder keeps pointers into itself.
    TextEncoder(const TextEncoder&) = delete;
    TextEncoder& operator=(const TextEncoder&) = delete;

    // Whether the form of `options` needs the number of bytes before its text.
    static bool NeedsCountFirst(const ConversionOptions& options);

    std::string_view header() const { return header_; }
    // The trailer after the bytes encoded so far. Raises an error when they are not as many
    // as the header stated: the input changed while it was read.
    std::string trailer() const;

    // The room Encode needs for `byteCount` bytes: their longest text, with its line breaks,
    // and the few bytes that the wide stores may write past it.
    std::size_t RoomFor(std::size_t byteCount) const;

    // Writes the text of `bytes` at `out` and returns where it ends. `out` has at least
    // RoomFor(bytes.size()) bytes of room.
    char* Encode(std::span<const std::uint8_t> bytes, char* out);

    // The exact length of the whole text for `bytes`, header and trailer included, counted
    // without making it.
    std::uint64_t TextSize(std::span<const std::uint8_t> bytes) const;

    // The length of the shortest whole text that `byteCount` bytes can have.
    std::uint64_t ShortestTextSize(std::uint64_t byteCount) const;
    // The length of the longest whole text that `byteCount` bytes can have, or more.
    std::uint64_t LargestTextSize(std::uint64_t byteCount) const;

  private:
    enum class Way { Lines, Hex, Decimal, Table, LongPrefix };
    static Way WayFor(const SourceForm& form, std::string_view prefix);
    std::string HeaderFor(std::uint64_t byteCount) const;
    std::string TrailerFor(std::uint64_t byteCount) const;
    // The items' text of a form that breaks its lines by width, line breaks included.
    std::uint64_t WidthLinesSize(std::span<const std::uint8_t> bytes) const;

    const SourceForm& form_;
    std::string prefix_;
    std::string name_;
    CLayout layout_;  // the form's own where it takes none
    Way way_;
    std::optional<std::uint64_t> statedCount_;  // in the header
    std::string header_;
    std::optional<ItemLines> lines_;
    std::optional<ItemTable> ownTable_;  // for a prefix that fits the table
    const ItemTable* table_ = nullptr;   // items, or bodies for a long prefix
    WidthLine line_;                     // of LineRule::AfterWidth
};

}  // namespace tarnwell
