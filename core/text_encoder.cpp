#include "core/text_encoder.h"

#include <array>
#include <cassert>
#include <cstring>

#include "core/byte_formatter.h"
#include "core/decimal_encoding.h"
#include "core/hex_encoding.h"
#include "core/platform/code_page.h"

namespace tarnwell {

namespace {

// Table items are copied a whole entry at a time, and the vector encoders store whole
// registers: both may write this far past the end of the text.
constexpr std::size_t kSlack = ItemTable::kWidestStride + 2;
static_assert(kSlack >= kDecimalEncodingOverrun);
constexpr std::uint64_t kLineBreakLength = 2;

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

template <std::size_t Stride, bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       std::uint32_t& lineLength) {
    for (std::uint8_t byte : bytes) {
        out = PutTableItem<Stride>(out, table, byte);
        if constexpr (Wrap) out = CountTowardsLine(out, table.length(byte), lineLength);
    }
    return out;
}

template <bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       std::uint32_t& lineLength) {
    switch (table.stride()) {
        case 8:
            return AppendTableItems<8, Wrap>(out, bytes, table, lineLength);
        case 16:
            return AppendTableItems<16, Wrap>(out, bytes, table, lineLength);
        default:
            return AppendTableItems<ItemTable::kWidestStride, Wrap>(out, bytes, table, lineLength);
    }
}

// Items whose prefix is too long for the table: the prefix, then the body from the table.
template <bool Wrap>
char* AppendLongItems(char* out, std::span<const std::uint8_t> bytes, std::string_view prefix,
                      const ItemTable& bodies, std::uint32_t& lineLength) {
    for (std::uint8_t byte : bytes) {
        std::memcpy(out, prefix.data(), prefix.size());
        out = PutTableItem<8>(out + prefix.size(), bodies, byte);
        if constexpr (Wrap) {
            const auto length = static_cast<std::uint32_t>(prefix.size()) + bodies.length(byte);
            out = CountTowardsLine(out, length, lineLength);
        }
    }
    return out;
}

// Numbers of ten and more have a second digit, of a hundred and more a third: Dec and C
// items are their prefix, a separator and these digits.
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

TextEncoder::Way TextEncoder::WayFor(OutputFormat format, std::string_view prefix) {
    if (prefix.empty() && format == OutputFormat::Hex) return Way::Hex;
    if (prefix.empty() && CanEncodeDecimalWithVectors()) return Way::Vectors;
    return ItemTable::FitsStride(format, prefix.size()) ? Way::Table : Way::LongPrefix;
}

TextEncoder::TextEncoder(const ConversionOptions& options)
    : format_(options.format),
      prefix_(options.addPrefix ? ToAnsiCodePage(options.prefix) : std::string()),
      way_(WayFor(format_, prefix_)) {
    // A long prefix is copied on its own, before the body from the table without prefix.
    if (prefix_.empty() || way_ == Way::LongPrefix) {
        table_ = &ItemTable::WithoutPrefix(format_);
    } else {
        ownTable_.emplace(format_, prefix_);
        table_ = &*ownTable_;
    }
}

std::string_view TextEncoder::header() const {
    return format_ == OutputFormat::CByteArray ? kCByteArrayHeader : "";
}

std::string_view TextEncoder::trailer() const {
    return format_ == OutputFormat::CByteArray ? kCByteArrayTrailer : "";
}

std::size_t TextEncoder::RoomFor(std::size_t byteCount) const {
    const std::uint64_t longestItem = prefix_.size() + ItemBody(format_, 255).size();
    std::uint64_t room = SaturatingMultiply(byteCount, longestItem);
    // The line carried in from the last chunk may break once more than the items alone.
    if (format_ == OutputFormat::CByteArray)
        room = SaturatingAdd(room, (room / (WrapThreshold + 1) + 1) * kLineBreakLength);
    room = SaturatingAdd(room, kSlack);
    return room > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(room);
}

char* TextEncoder::Encode(std::span<const std::uint8_t> bytes, char* out) {
    const bool wrap = format_ == OutputFormat::CByteArray;
    switch (way_) {
        case Way::Hex:
            EncodeHex(bytes, out);
            return out + 2 * bytes.size();
        case Way::Vectors:
            return wrap ? EncodeCItems(bytes, out, *table_, lineLength_)
                        : EncodeDecList(bytes, out, *table_);
        case Way::Table:
            return wrap ? AppendTableItems<true>(out, bytes, *table_, lineLength_)
                        : AppendTableItems<false>(out, bytes, *table_, lineLength_);
        case Way::LongPrefix:
            return wrap ? AppendLongItems<true>(out, bytes, prefix_, *table_, lineLength_)
                        : AppendLongItems<false>(out, bytes, prefix_, *table_, lineLength_);
    }
    return out;
}

std::uint64_t TextEncoder::TextSize(std::span<const std::uint8_t> bytes) const {
    const std::uint64_t framing = header().size() + trailer().size();
    const std::uint64_t prefixes = SaturatingMultiply(bytes.size(), prefix_.size());
    switch (format_) {
        case OutputFormat::Hex:
            return SaturatingAdd(prefixes, 2 * static_cast<std::uint64_t>(bytes.size()));
        case OutputFormat::Dec:
            return SaturatingAdd(SaturatingAdd(prefixes, bytes.size()), DecimalDigits(bytes));
        case OutputFormat::CByteArray:
            break;
    }
    // Where a C line breaks depends on the order of the items: follow the line count.
    const ItemTable& bodies = ItemTable::WithoutPrefix(format_);
    std::array<std::uint64_t, 256> itemLength{};
    for (int byte = 0; byte < 256; ++byte)
        itemLength[byte] =
            SaturatingAdd(prefix_.size(), bodies.length(static_cast<std::uint8_t>(byte)));
    std::uint64_t size = framing;
    std::uint64_t line = 0;
    for (std::uint8_t byte : bytes) {
        line += itemLength[byte];
        size += itemLength[byte];
        if (line > WrapThreshold) {
            size += kLineBreakLength;
            line = 0;
        }
    }
    return size;
}

std::uint64_t TextEncoder::ShortestTextSize(std::uint64_t byteCount) const {
    const std::uint64_t shortestItem = prefix_.size() + ItemBody(format_, 0).size();
    return SaturatingAdd(SaturatingMultiply(byteCount, shortestItem),
                         header().size() + trailer().size());
}

}  // namespace tarnwell
