#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/encode/text_encoder.h"

namespace tarnwell::test {

// The text of `bytes` through `encoder`, a new one, in pieces that end at `cuts` (ascending
// offsets). The caller makes the encoder, with or without the count of the bytes.
inline std::string EncodeInPieces(TextEncoder& encoder, const std::vector<std::uint8_t>& bytes,
                                  const std::vector<std::size_t>& cuts) {
    std::string text(encoder.header());
    std::size_t start = 0;
    auto encodeUpTo = [&](std::size_t end) {
        std::string room(encoder.RoomFor(end - start), '\0');
        char* stop = encoder.Encode({bytes.data() + start, end - start}, room.data());
        EXPECT_LE(static_cast<std::size_t>(stop - room.data()), room.size());
        text.append(room.data(), stop);
        start = end;
    };
    for (std::size_t cut : cuts) encodeUpTo(cut);
    encodeUpTo(bytes.size());
    text += encoder.trailer();
    return text;
}

}  // namespace tarnwell::test
