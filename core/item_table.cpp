#include "core/item_table.h"

#include <algorithm>
#include <cassert>

namespace tarnwell {

std::string ItemBody(OutputFormat format, std::uint8_t byte) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    switch (format) {
        case OutputFormat::Hex:
            return {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
        case OutputFormat::Dec:
            return std::to_string(byte) + ",";
        case OutputFormat::CByteArray:
            return std::to_string(byte) + ", ";
    }
    return {};
}

bool ItemTable::FitsStride(OutputFormat format, std::size_t prefixLength) {
    return prefixLength + ItemBody(format, 255).size() <= kWidestStride;
}

const ItemTable& ItemTable::WithoutPrefix(OutputFormat format) {
    static const std::array<ItemTable, 3> tables = {ItemTable(OutputFormat::Hex, {}),
                                                    ItemTable(OutputFormat::Dec, {}),
                                                    ItemTable(OutputFormat::CByteArray, {})};
    return tables[static_cast<std::size_t>(format)];
}

ItemTable::ItemTable(OutputFormat format, std::string_view ansiPrefix) {
    std::array<std::string, 256> items;
    for (int byte = 0; byte < 256; ++byte) {
        items[byte] = std::string(ansiPrefix) + ItemBody(format, static_cast<std::uint8_t>(byte));
        lengths_[byte] = static_cast<std::uint32_t>(items[byte].size());
    }
    longest_ = *std::max_element(lengths_.begin(), lengths_.end());
    assert(longest_ <= kWidestStride);
    shortest_ = *std::min_element(lengths_.begin(), lengths_.end());
    stride_ = longest_ <= 8 ? 8 : longest_ <= 16 ? 16 : kWidestStride;
    text_.assign(256 * stride_, '\0');
    for (int byte = 0; byte < 256; ++byte) items[byte].copy(text_.data() + byte * stride_, stride_);
}

}  // namespace tarnwell
