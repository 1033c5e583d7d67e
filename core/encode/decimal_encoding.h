#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/encode/item_table.h"

namespace tarnwell {

// Vector encoders for the decimal formats without a prefix. They need AVX2; without it the
// formatter's item table does the work.
bool CanEncodeDecimalWithVectors();

// Lets tests run the item table where the vector encoders would run.
void DisableVectorEncodingForTesting(bool disable);

// The encoders store whole registers: up to this many bytes past the end of their text.
inline constexpr std::size_t kDecimalEncodingOverrun = 32;

// Writes "n," for every byte and returns the end of the text. `items` is the Dec item
// table without a prefix.
char* EncodeDecList(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items);

// Writes "n, " for every byte, with a CR LF after each item that takes the line above
// WrapThreshold characters, and returns the end of the text. `items` is the C item table
// without a prefix. `lineLength` is the length of the line so far, and is kept up to date
// for the next run of bytes.
char* EncodeCItems(std::span<const std::uint8_t> bytes, char* out, const ItemTable& items,
                   std::uint32_t& lineLength);

}  // namespace tarnwell
