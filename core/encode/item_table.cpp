#include "core/encode/item_table.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace tarnwell {

namespace {

std::array<std::string, 256> ItemsOf(const SourceForm& form, std::string_view ansiPrefix) {
    std::array<std::string, 256> items;
    for (int byte = 0; byte < 256; ++byte)
        items[byte] = std::string(ansiPrefix) + ItemBody(form, static_cast<std::uint8_t>(byte));
    return items;
}

}  // namespace

std::string ItemBody(const SourceForm& form, std::uint8_t byte) {
    return SpellItem(form.item, byte) + std::string(form.separator);
}

bool ItemTable::FitsStride(const SourceForm& form, std::size_t prefixLength) {
    return prefixLength + ItemBody(form, 255).size() <= kWidestStride;
}

const ItemTable& ItemTable::WithoutPrefix(const SourceForm& form) {
    // By format, for the forms whose items end in their separator (ItemLines makes the
    // tables of the others), each made when first asked for: a short run needs one.
    struct Tables {
        std::unique_ptr<std::once_flag[]> made{new std::once_flag[AllForms().size()]};
        std::vector<std::optional<ItemTable>> tables{AllForms().size()};
    };
    static Tables byFormat;
    assert(form.lines != LineRule::EveryItems);
    const auto index = static_cast<std::size_t>(form.format);
    std::call_once(byFormat.made[index], [&] { byFormat.tables[index].emplace(form, ""); });
    return *byFormat.tables[index];
}

ItemTable::ItemTable(const SourceForm& form, std::string_view ansiPrefix)
    : ItemTable(ItemsOf(form, ansiPrefix)) {}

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
