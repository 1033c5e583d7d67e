#include "core/encode/text_encoder.h"

#include <array>
#include <cassert>
#include <cstring>

#include "core/encode/decimal_encoding.h"
#include "core/encode/hex_encoding.h"
#include "core/forms/c_layout.h"
#include "core/forms/declared_name.h"
#include "core/platform/code_page.h"
#include "core/text/messages.h"

namespace tarnwell {

namespace {

// Table items are copied a whole entry at a time, and the vector encoders store whole
// registers: both may write this far past the end of the text.
constexpr std::size_t kSlack = ItemTable::kWidestStride + 2;
static_assert(kSlack >= kDecimalEncodingOverrun);

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

// The line is copied in and out, so that the stores of the items cannot make the compiler
// read it again for every item.
template <std::size_t Stride, bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       WidthLine& carried) {
    WidthLine line = carried;
    for (std::uint8_t byte : bytes) {
        out = PutTableItem<Stride>(out, table, byte);
        if constexpr (Wrap) out = line.AfterItem(out, table.length(byte));
    }
    carried = line;
    return out;
}

template <bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       WidthLine& line) {
    switch (table.stride()) {
        case 8:
            return AppendTableItems<8, Wrap>(out, bytes, table, line);
        case 16:
            return AppendTableItems<16, Wrap>(out, bytes, table, line);
        default:
            return AppendTableItems<ItemTable::kWidestStride, Wrap>(out, bytes, table, line);
    }
}

// Items whose prefix is too long for the table: the prefix, then the body from the table.
template <bool Wrap>
char* AppendLongItems(char* out, std::span<const std::uint8_t> bytes, std::string_view prefix,
                      const ItemTable& bodies, WidthLine& carried) {
    WidthLine line = carried;
    for (std::uint8_t byte : bytes) {
        std::memcpy(out, prefix.data(), prefix.size());
        out = PutTableItem<8>(out + prefix.size(), bodies, byte);
        if constexpr (Wrap)
            out = line.AfterItem(out,
                                 static_cast<std::uint32_t>(prefix.size()) + bodies.length(byte));
    }
    carried = line;
    return out;
}

// Numbers of ten and more have a second digit, of a hundred and more a third.
std::uint64_t DecimalDigits(std::span<const std::uint8_t> bytes) {
    std::uint64_t digits = bytes.size();
    // In steps small enough for a 32-bit sum, which the compiler turns into vector code.
    constexpr std::size_t kStep = 1 << 24;
    for (std::size_t start = 0; start < bytes.size(); start += kStep) {
        std::uint32_t extra = 0;
        const std::size_t end = std::min(bytes.size(), start + kStep);
        for (std::size_t i = start; i < end; ++i)
            extra += static_cast<std::uint32_t>(bytes[i] >= 10) + (bytes[i] >= 100);
        digits += extra;
    }
    return digits;
}

}  // namespace

TextEncoder::Way TextEncoder::WayFor(const SourceForm& form, std::string_view prefix) {
    if (form.lines == LineRule::EveryItems) return Way::Lines;
    const bool bareNumbers = prefix.empty() && form.item.lead.empty();
    if (bareNumbers && form.item.digits == Digits::UpperHex && form.separator.empty())
        return Way::Hex;
    // The decimal encoders write the two layouts of dec and c.
    const bool decList = form.separator == "," && form.lines == LineRule::None;
    const bool cItems =
        form.separator == ", " && form.lines == LineRule::AfterWidth && form.lineBreak == "\r\n";
    if (bareNumbers && form.item.digits == Digits::Decimal && (decList || cItems))
        return Way::Decimal;
    return ItemTable::FitsStride(form, prefix.size()) ? Way::Table : Way::LongPrefix;
}

bool TextEncoder::NeedsCountFirst(const ConversionOptions& options) {
    return FormOf(options.format).CountFirst();
}

TextEncoder::TextEncoder(const ConversionOptions& options, std::optional<std::uint64_t> byteCount)
    : form_(FormOf(options.format)),
      prefix_(options.addPrefix && form_.takesPrefix ? ToAnsiCodePage(options.prefix)
                                                     : std::string()),
      name_(LegalName(form_.format, options.name)),
      layout_(form_.takesLayout ? options.layout : CLayout{}),
      way_(WayFor(form_, prefix_)),
      line_(form_) {
    if (way_ == Way::Lines) {
        lines_.emplace(form_);
        if (byteCount) lines_->CheckFits(*byteCount);
    }
    // Without a count given, a header that states one says 0, and the trailer raises the
    // error of a changed input rather than end a text that does not hold together.
    if (form_.CountFirst()) statedCount_ = byteCount.value_or(0);
    header_ = HeaderFor(byteCount.value_or(0));
    if (way_ == Way::Lines) return;  // lines of items make their own table
    // A long prefix is copied on its own, before the body from the table without prefix.
    if (prefix_.empty() || way_ == Way::LongPrefix) {
        table_ = &ItemTable::WithoutPrefix(form_);
    } else {
        ownTable_.emplace(form_, prefix_);
        table_ = &*ownTable_;
    }
}

std::string TextEncoder::HeaderFor(std::uint64_t byteCount) const {
    return Substitute(Substitute(LaidOutHeader(form_.header, layout_), "name", name_), "count",
                      std::to_string(byteCount));
}

std::string TextEncoder::TrailerFor(std::uint64_t byteCount) const {
    if (!lines_) return std::string(form_.trailer);
    std::string trailer =
        Substitute(LaidOutTrailer(form_.trailer, layout_), "groups", lines_->GroupList(byteCount));
    trailer = Substitute(Substitute(trailer, "name", name_), "count", std::to_string(byteCount));
    const bool nulItem = layout_.nul && !form_.nulAfterLast.empty() && byteCount != 0;
    return std::string(nulItem ? form_.nulAfterLast : lines_->Ending(byteCount)) + trailer;
}

std::string TextEncoder::trailer() const {
    if (!lines_) return std::string(form_.trailer);
    if (statedCount_ && *statedCount_ != lines_->count())
        throw ConversionError(kInputChangedMessage);
    return TrailerFor(lines_->count());
}

std::size_t TextEncoder::RoomFor(std::size_t byteCount) const {
    if (lines_) return lines_->RoomFor(byteCount);
    const std::uint64_t longestItem = prefix_.size() + ItemBody(form_, 255).size();
    std::uint64_t room = SaturatingMultiply(byteCount, longestItem);
    // The line carried in from the last chunk may break once more than the items alone.
    if (form_.lines == LineRule::AfterWidth)
        room = SaturatingAdd(room, (room / (line_.width + 1) + 1) * line_.lineBreak.size());
    room = SaturatingAdd(room, kSlack);
    return room > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(room);
}

char* TextEncoder::Encode(std::span<const std::uint8_t> bytes, char* out) {
    const bool wrap = form_.lines == LineRule::AfterWidth;
    switch (way_) {
        case Way::Lines:
            return lines_->Encode(bytes, out);
        case Way::Hex:
            EncodeHex(bytes, out);
            return out + 2 * bytes.size();
        case Way::Decimal:
            return wrap ? EncodeCItems(bytes, out, *table_, line_)
                        : EncodeDecList(bytes, out, *table_);
        case Way::Table:
            return wrap ? AppendTableItems<true>(out, bytes, *table_, line_)
                        : AppendTableItems<false>(out, bytes, *table_, line_);
        case Way::LongPrefix:
            return wrap ? AppendLongItems<true>(out, bytes, prefix_, *table_, line_)
                        : AppendLongItems<false>(out, bytes, prefix_, *table_, line_);
    }
    return out;
}

std::uint64_t TextEncoder::TextSize(std::span<const std::uint8_t> bytes) const {
    const std::uint64_t framing = HeaderFor(bytes.size()).size() + TrailerFor(bytes.size()).size();
    if (lines_) return framing + lines_->TextSize(bytes);
    if (form_.lines == LineRule::AfterWidth) return SaturatingAdd(framing, WidthLinesSize(bytes));
    // Every item but its digits: prefix, lead and separator. Only ItemLines writes signs.
    assert(form_.item.digits != Digits::SignedDecimal);
    const std::uint64_t frame = prefix_.size() + form_.item.lead.size() + form_.separator.size();
    const std::uint64_t digits = form_.item.digits == Digits::Decimal
                                     ? DecimalDigits(bytes)
                                     : 2 * static_cast<std::uint64_t>(bytes.size());
    return SaturatingAdd(SaturatingAdd(framing, SaturatingMultiply(bytes.size(), frame)), digits);
}

// Where a line breaks depends on the order of the items: follow the line count.
std::uint64_t TextEncoder::WidthLinesSize(std::span<const std::uint8_t> bytes) const {
    const ItemTable& bodies = ItemTable::WithoutPrefix(form_);
    std::array<std::uint64_t, 256> itemLength{};
    for (int byte = 0; byte < 256; ++byte)
        itemLength[byte] =
            SaturatingAdd(prefix_.size(), bodies.length(static_cast<std::uint8_t>(byte)));
    std::uint64_t size = 0;
    std::uint64_t line = 0;
    for (std::uint8_t byte : bytes) {
        line += itemLength[byte];
        size += itemLength[byte];
        if (line > line_.width) {
            size += line_.lineBreak.size();
            line = 0;
        }
    }
    return size;
}

std::uint64_t TextEncoder::ShortestTextSize(std::uint64_t byteCount) const {
    const std::uint64_t framing = HeaderFor(byteCount).size() + TrailerFor(byteCount).size();
    if (lines_) return SaturatingAdd(framing, lines_->ShortestTextSize(byteCount));
    const std::uint64_t shortestItem = prefix_.size() + ItemBody(form_, 0).size();
    return SaturatingAdd(SaturatingMultiply(byteCount, shortestItem), framing);
}

std::uint64_t TextEncoder::LargestTextSize(std::uint64_t byteCount) const {
    const std::uint64_t framing = HeaderFor(byteCount).size() + TrailerFor(byteCount).size();
    if (lines_) return SaturatingAdd(framing, lines_->LargestTextSize(byteCount));
    const std::uint64_t longestItem = prefix_.size() + ItemTable::WithoutPrefix(form_).longest();
    std::uint64_t items = SaturatingMultiply(byteCount, longestItem);
    // A line breaks only once it is longer than the width.
    if (form_.lines == LineRule::AfterWidth)
        items = SaturatingAdd(items, (items / (line_.width + 1) + 1) * line_.lineBreak.size());
    return SaturatingAdd(framing, items);
}

}  // namespace tarnwell
