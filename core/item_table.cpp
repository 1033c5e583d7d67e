/*
 * Spells all 256 byte values as items once per table, with any prefix in front. Single items and
 * table entries come from the same helper, so a length measured on one holds for the other.
 * Entries sit at a fixed stride, padded with zero bytes, and their true lengths are kept beside
 * them.
 */
#include "core/item_table.h"

#include <algorithm>
#include <cassert>

namespace tarnwell {

namespace {

// Writes the item's text without its prefix at `out` and returns where it ends.
char* WriteItemBody(OutputFormat format, std::uint8_t byte, char* out) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    if (format == OutputFormat::Hex) {
        *out++ = kHexDigits[byte >> 4];
        *out++ = kHexDigits[byte & 0x0F];
        return out;
    }
    if (byte >= 100) *out++ = static_cast<char>('0' + byte / 100);
    // Tests the byte, not the digit, so an inner zero stays: 205 gives 20 % 10 = 0 and is written
    // 205.
    if (byte >= 10) *out++ = static_cast<char>('0' + byte / 10 % 10);
    *out++ = static_cast<char>('0' + byte % 10);
    *out++ = ',';
    if (format == OutputFormat::CByteArray) *out++ = ' ';
    return out;
}

}  // namespace

std::string ItemBody(OutputFormat format, std::uint8_t byte) {
    char body[8];
    return std::string(body, WriteItemBody(format, byte, body));
}

bool ItemTable::FitsStride(OutputFormat format, std::size_t prefixLength) {
    return prefixLength + ItemBody(format, 255).size() <= kWidestStride;
}

const ItemTable& ItemTable::WithoutPrefix(OutputFormat format) {
    static const std::array<ItemTable, 3> tables = {ItemTable(OutputFormat::Hex, {}),
                                                    ItemTable(OutputFormat::Dec, {}),
                                                    ItemTable(OutputFormat::CByteArray, {})};
    // The format's value is the index, so the tables must stand in the enum's order and no other
    // format may be passed.
    return tables[static_cast<std::size_t>(format)];
}

// Built for every encoder with a prefix: written in place, without a string per item.
ItemTable::ItemTable(OutputFormat format, std::string_view ansiPrefix) {
    char body[8];
    longest_ = ansiPrefix.size() + ItemBody(format, 255).size();
    assert(longest_ <= kWidestStride);
    // With the prefix 0x, the C item for 255 takes 2 + 5 = 7 characters, so the stride is 8; a
    // prefix of four makes 9, so 16.
    stride_ = longest_ <= 8 ? 8 : longest_ <= 16 ? 16 : kWidestStride;
    text_.assign(256 * stride_, '\0');
    for (int byte = 0; byte < 256; ++byte) {
        char* item = text_.data() + byte * stride_;
        std::copy(ansiPrefix.begin(), ansiPrefix.end(), item);
        char* end = WriteItemBody(format, static_cast<std::uint8_t>(byte), body);
        std::copy(body, end, item + ansiPrefix.size());
        lengths_[byte] = static_cast<std::uint32_t>(ansiPrefix.size() + (end - body));
    }
    shortest_ = *std::min_element(lengths_.begin(), lengths_.end());
}

}  // namespace tarnwell
