#include "core/byte_formatter.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <optional>
#include <string>

#include "core/conversion_error.h"
#include "core/decimal_encoding.h"
#include "core/hex_encoding.h"
#include "core/item_table.h"
#include "core/platform/available_memory.h"
#include "core/platform/code_page.h"

namespace tarnwell {

namespace {

// Items are copied a whole table entry at a time, so the buffer needs room past the text.
constexpr std::size_t kSlack = ItemTable::kWidestStride + 2;
static_assert(kSlack >= kDecimalEncodingOverrun);
constexpr std::uint64_t kLineBreakLength = 2;
constexpr std::uint64_t kHeaderLength = sizeof kCByteArrayHeader - 1;
constexpr std::uint64_t kTrailerLength = sizeof kCByteArrayTrailer - 1;

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    std::uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    std::uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

std::string AnsiPrefix(const ConversionOptions& options) {
    return options.addPrefix ? ToAnsiCodePage(options.prefix) : std::string();
}

std::uint64_t BodyLength(OutputFormat format, std::uint8_t byte) {
    return ItemBody(format, byte).size();
}

// Every line the counter breaks holds more than WrapThreshold item characters, so this
// many breaks at most follow `itemCharacters` characters of items.
std::uint64_t MostLineBreaks(std::uint64_t itemCharacters) {
    return itemCharacters / (WrapThreshold + 1);
}

// The size of the whole text around `itemCharacters` characters of items: exact for Hex
// and Dec, at most a few bytes over in CByteArray.
std::uint64_t TextSize(OutputFormat format, std::uint64_t itemCharacters) {
    if (format != OutputFormat::CByteArray) return itemCharacters;
    return SaturatingAdd(
        SaturatingAdd(itemCharacters,
                      SaturatingMultiply(MostLineBreaks(itemCharacters), kLineBreakLength)),
        kHeaderLength + kTrailerLength);
}

std::uint64_t ItemCharacters(std::span<const std::uint8_t> bytes, OutputFormat format,
                             std::uint64_t prefixLength) {
    // Four counters side by side keep the loop from stalling on repeated bytes.
    std::array<std::array<std::uint64_t, 256>, 4> counts{};
    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        ++counts[0][bytes[i]];
        ++counts[1][bytes[i + 1]];
        ++counts[2][bytes[i + 2]];
        ++counts[3][bytes[i + 3]];
    }
    for (; i < bytes.size(); ++i) ++counts[0][bytes[i]];
    std::uint64_t total = 0;
    for (int byte = 0; byte < 256; ++byte) {
        std::uint64_t count = counts[0][byte] + counts[1][byte] + counts[2][byte] + counts[3][byte];
        std::uint64_t itemLength =
            SaturatingAdd(prefixLength, BodyLength(format, static_cast<std::uint8_t>(byte)));
        total = SaturatingAdd(total, SaturatingMultiply(count, itemLength));
    }
    return total;
}

template <std::size_t Stride, bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       std::uint32_t& lineCounter) {
    for (std::uint8_t byte : bytes) {
        out = PutTableItem<Stride>(out, table, byte);
        if constexpr (Wrap) out = CountTowardsLine(out, table.length(byte), lineCounter);
    }
    return out;
}

template <bool Wrap>
char* AppendTableItems(char* out, std::span<const std::uint8_t> bytes, const ItemTable& table,
                       std::uint32_t& lineCounter) {
    switch (table.stride()) {
        case 8:
            return AppendTableItems<8, Wrap>(out, bytes, table, lineCounter);
        case 16:
            return AppendTableItems<16, Wrap>(out, bytes, table, lineCounter);
        default:
            return AppendTableItems<ItemTable::kWidestStride, Wrap>(out, bytes, table, lineCounter);
    }
}

// Items whose prefix is too long for the table: the prefix, then the body from the table.
template <bool Wrap>
char* AppendLongItems(char* out, std::span<const std::uint8_t> bytes, std::string_view prefix,
                      const ItemTable& bodies, std::uint32_t& lineCounter) {
    for (std::uint8_t byte : bytes) {
        std::memcpy(out, prefix.data(), prefix.size());
        out = PutTableItem<8>(out + prefix.size(), bodies, byte);
        if constexpr (Wrap) {
            const auto length = static_cast<std::uint32_t>(prefix.size()) + bodies.length(byte);
            out = CountTowardsLine(out, length, lineCounter);
        }
    }
    return out;
}

// Writes the items of successive runs of bytes, carrying the line count from run to run.
class ItemWriter {
  public:
    ItemWriter(OutputFormat format, std::string_view prefix)
        : format_(format), prefix_(prefix), way_(WayFor(format, prefix)) {
        // A prefix too long for the table's entries is copied on its own. The vector encoders
        // take their last few items, and those that break a line, from the table.
        if (prefix.empty() || way_ == Way::LongPrefix) {
            table_ = &ItemTable::WithoutPrefix(format);
        } else {
            ownTable_.emplace(format, prefix);
            table_ = &*ownTable_;
        }
    }

    char* Write(char* out, std::span<const std::uint8_t> bytes) {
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

  private:
    enum class Way { Hex, Vectors, Table, LongPrefix };

    static Way WayFor(OutputFormat format, std::string_view prefix) {
        if (prefix.empty() && format == OutputFormat::Hex) return Way::Hex;
        if (prefix.empty() && CanEncodeDecimalWithVectors()) return Way::Vectors;
        return ItemTable::FitsStride(format, prefix.size()) ? Way::Table : Way::LongPrefix;
    }

    OutputFormat format_;
    std::string_view prefix_;
    Way way_;
    std::optional<ItemTable> ownTable_;  // for a prefix
    const ItemTable* table_ = nullptr;
    std::uint32_t lineLength_ = 0;
};

std::uint64_t LongestItem(OutputFormat format, std::uint64_t prefixLength) {
    return SaturatingAdd(prefixLength, BodyLength(format, 255));
}

std::uint64_t ShortestItem(OutputFormat format, std::uint64_t prefixLength) {
    return SaturatingAdd(prefixLength, BodyLength(format, 0));
}

// Room for the text: an exact or tight figure, worked out from the bytes only when the
// quick bound would not fit in memory.
std::uint64_t CapacityFor(std::span<const std::uint8_t> bytes, OutputFormat format,
                          std::uint64_t prefixLength) {
    const std::uint64_t quickBound =
        TextSize(format, SaturatingMultiply(bytes.size(), LongestItem(format, prefixLength)));
    // Hex items all have one length: the quick bound is exact.
    if (format == OutputFormat::Hex) return quickBound;
    const auto available = AvailableMemory();
    if (!available || SaturatingAdd(quickBound, kSlack) <= *available) return quickBound;
    return TextSize(format, ItemCharacters(bytes, format, prefixLength));
}

OutputText AllocateText(std::uint64_t capacity) {
    const std::uint64_t withSlack = SaturatingAdd(capacity, kSlack);
    if (withSlack > SIZE_MAX / 2) ThrowOutOfMemory();
    return OutputText::Allocate(static_cast<std::size_t>(withSlack));
}

// The bytes are formatted a run at a time, and the pages for each run's text are backed in
// one step just before it is written: cheaper than a page fault per page, and the fresh
// pages are still in the cache when the text lands in them.
constexpr std::size_t kRunBytes = 64 << 10;

// Writes the whole text for `count` bytes at the front of `text` and sets its size. `in`
// may lie inside the same buffer, behind the text (see FormatInPlace).
void FormatInto(const std::uint8_t* in, std::size_t count, OutputText& text, OutputFormat format,
                std::string_view prefix) {
    char* out = text.data();
    if (format == OutputFormat::CByteArray) {
        std::memcpy(out, kCByteArrayHeader, kHeaderLength);
        out += kHeaderLength;
    }
    ItemWriter writer(format, prefix);
    const std::uint64_t runText = SaturatingAdd(
        TextSize(format, SaturatingMultiply(kRunBytes, LongestItem(format, prefix.size()))),
        kSlack);
    std::size_t prepared = 0;  // the text's pages up to here are backed
    for (std::size_t done = 0; done < count;) {
        const std::size_t run = std::min(kRunBytes, count - done);
        const auto runEnd = static_cast<std::size_t>(std::min<std::uint64_t>(
            SaturatingAdd(static_cast<std::uint64_t>(out - text.data()), runText), SIZE_MAX));
        if (runEnd > prepared) {
            text.Prepare(prepared, runEnd - prepared);
            prepared = runEnd;
        }
        out = writer.Write(out, {in + done, run});
        done += run;
    }
    if (format == OutputFormat::CByteArray) {
        std::memcpy(out, kCByteArrayTrailer, kTrailerLength);
        out += kTrailerLength;
    }
    text.set_size(static_cast<std::size_t>(out - text.data()));
}

}  // namespace

std::uint64_t MaxFormattedSize(std::uint64_t byteCount, const ConversionOptions& options) {
    const std::uint64_t prefixLength = AnsiPrefix(options).size();
    return TextSize(options.format,
                    SaturatingMultiply(byteCount, LongestItem(options.format, prefixLength)));
}

std::uint64_t MinFormattedSize(std::uint64_t byteCount, const ConversionOptions& options) {
    const std::uint64_t prefixLength = AnsiPrefix(options).size();
    std::uint64_t items = SaturatingMultiply(byteCount, ShortestItem(options.format, prefixLength));
    if (options.format != OutputFormat::CByteArray) return items;
    return SaturatingAdd(items, kHeaderLength + kTrailerLength);
}

OutputText FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options) {
    const std::string prefix = AnsiPrefix(options);
    OutputText text = AllocateText(CapacityFor(bytes, options.format, prefix.size()));
    FormatInto(bytes.data(), bytes.size(), text, options.format, prefix);
    return text;
}

std::uint64_t InPlaceCapacity(std::uint64_t byteCount, const ConversionOptions& options) {
    return SaturatingAdd(MaxFormattedSize(byteCount, options), kSlack);
}

void FormatInPlace(PageBuffer& buffer, std::size_t byteCount, const ConversionOptions& options) {
    assert(buffer.capacity() >= InPlaceCapacity(byteCount, options));
    // The text never catches up with the bytes still to be read: each item is at least one
    // character long, and the slack covers the wide stores that run past an item.
    const auto* bytes =
        reinterpret_cast<const std::uint8_t*>(buffer.data() + buffer.capacity() - byteCount);
    FormatInto(bytes, byteCount, buffer, options.format, AnsiPrefix(options));
}

}  // namespace tarnwell
