#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/forms/source_forms.h"

namespace tarnwell {

// The text of every possible item (prefix, number, separator) laid out at a fixed stride of
// 8, 16 or 32 bytes, so the formatter copies one entry per byte instead of formatting each
// number again. Items longer than 32 bytes (a long prefix) are made from the prefix and a
// table of bodies instead: see FitsStride().
class ItemTable {
  public:
    // The items of a form whose items end in their separator (hex, dec and c): prefix,
    // number, separator.
    ItemTable(const SourceForm& form, std::string_view ansiPrefix);
    // Any items of up to kWidestStride characters, by byte.
    explicit ItemTable(const std::array<std::string, 256>& items);

    // The table of items without a prefix, made once.
    static const ItemTable& WithoutPrefix(const SourceForm& form);

    static constexpr std::size_t kWidestStride = 32;
    static bool FitsStride(const SourceForm& form, std::size_t prefixLength);

    // Entries are padded to this many bytes; copying a whole entry may write up to
    // stride() - length(b) bytes past the item, so the output needs that much slack.
    std::size_t stride() const { return stride_; }
    const char* entry(std::uint8_t byte) const { return text_.data() + byte * stride_; }
    std::uint32_t length(std::uint8_t byte) const { return lengths_[byte]; }
    const std::uint32_t* lengths() const { return lengths_.data(); }
    std::uint64_t shortest() const { return shortest_; }
    std::uint64_t longest() const { return longest_; }

  private:
    std::size_t stride_ = 0;
    std::string text_;
    std::array<std::uint32_t, 256> lengths_{};
    std::uint64_t shortest_ = 0;
    std::uint64_t longest_ = 0;
};

// Appends the item of `byte` by copying the table's whole entry, of `Stride` bytes (the
// table's stride or less), and returns the end of the item.
template <std::size_t Stride>
inline char* PutTableItem(char* out, const ItemTable& table, std::uint8_t byte) {
    std::memcpy(out, table.entry(byte), Stride);
    return out + table.length(byte);
}

// The number and separator of one item of hex, dec or c, without prefix.
std::string ItemBody(const SourceForm& form, std::uint8_t byte);

}  // namespace tarnwell
