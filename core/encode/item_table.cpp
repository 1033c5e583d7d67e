#include "core/encode/item_table.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "core/forms/source_forms.h"

namespace tarnwell {

namespace {

std::array<std::string, 256> ItemsOf(OutputFormat format, std::string_view ansiPrefix) {
    std::array<std::string, 256> items;
    for (int byte = 0; byte < 256; ++byte)
        items[byte] = std::string(ansiPrefix) + ItemBody(format, static_cast<std::uint8_t>(byte));
    return items;
}

}  // namespace

std::string ItemBody(OutputFormat format, std::uint8_t byte) {
    const SourceForm& form = FormOf(format);
    return SpellItem(form.item, byte) + std::string(form.separator);
}

bool ItemTable::FitsStride(OutputFormat format, std::size_t prefixLength) {
    return prefixLength + ItemBody(format, 255).size() <= kWidestStride;
}

const ItemTable& ItemTable::WithoutPrefix(OutputFormat format) {
    // Only the formats that take a prefix copy items from a table, and they come first.
    static const std::vector<ItemTable> tables = [] {
        std::vector<ItemTable> made;
        for (const SourceForm& form : AllForms())
            if (form.takesPrefix) made.emplace_back(form.format, "");
        return made;
    }();
    assert(static_cast<std::size_t>(format) < tables.size() && FormOf(format).takesPrefix);
    return tables[static_cast<std::size_t>(format)];
}

ItemTable::ItemTable(OutputFormat format, std::string_view ansiPrefix)
    : ItemTable(ItemsOf(format, ansiPrefix)) {}

ItemTable::ItemTable(const std::array<std::string, 256>& items) {
    for (int byte = 0; byte < 256; ++byte)
        lengths_[byte] = static_cast<std::uint32_t>(items[byte].size());
    longest_ = *std::max_element(lengths_.begin(), lengths_.end());
    assert(longest_ <= kWidestStride);
    shortest_ = *std::min_element(lengths_.begin(), lengths_.end());
    stride_ = longest_ <= 8 ? 8 : longest_ <= 16 ? 16 : kWidestStride;
    // Padded, so that a whole entry can be copied from any offset within an entry.
    text_.assign(257 * stride_, '\0');
    for (int byte = 0; byte < 256; ++byte) items[byte].copy(text_.data() + byte * stride_, stride_);
}

}  // namespace tarnwell
