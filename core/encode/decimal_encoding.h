#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/encode/item_table.h"
#include "core/encode/width_line.h"

namespace tarnwell {

// The encoders of the decimal formats without a prefix: sixteen bytes a step with the vector
// unit of KernelVectorUnit() (AVX2, or WebAssembly's SIMD128), and the item table for the rest.

// The encoders store whole registers: up to this many bytes past the end of their text.
inline constexpr std::size_t kDecimalEncodingOverrun = 32;

// Writes "n," for every byte and returns the end of the text. `items` is the Dec item
// table without a prefix.
char* EncodeDecList(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items);

// Writes "n, " for every byte, with the line broken by `line` (CR LF after each item that
// takes the line above its width), and returns the end of the text. `items` is the C item
// table without a prefix.
char* EncodeCItems(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items,
                   WidthLine& line);

}  // namespace tarnwell
