#pragma once

// Header-only, and free of GoogleTest, so that the fuzz targets can use it as well.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text/conversion_error.h"

namespace tarnwell::test {

// What a reader made of a text: its bytes, and the message it raised if it did (then the
// bytes are those before the fault); and the zeros that follow them, counted, as there may be
// gigabytes of them.
struct DecodedPieces {
    std::string bytes;
    std::optional<std::string> error;
    std::uint64_t zerosAfter = 0;
    bool operator==(const DecodedPieces&) const = default;
};

// Reads `text` handed over in pieces that end at `cuts` (ascending offsets), as a stream
// brings it, with a `Reader` (TextDecoder, SourceReader) made of `arguments`. Making the
// reader may itself raise the error.
template <typename Reader, typename... Arguments>
DecodedPieces DecodeInPieces(std::string_view text, const std::vector<std::size_t>& cuts,
                             const Arguments&... arguments) {
    DecodedPieces decoded;
    std::string buffer(text.size() + 1, '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(buffer.data());
    std::size_t size = 0;
    std::optional<Reader> reader;
    try {
        reader.emplace(arguments...);
        std::size_t start = 0;
        for (std::size_t cut : cuts) {
            size += reader->Decode(text.substr(start, cut - start), bytes + size);
            start = cut;
        }
        size += reader->Decode(text.substr(start), bytes + size);
        size += reader->Finish(bytes + size);
    } catch (const ConversionError& error) {
        decoded.error = error.what();
        if (reader) size += reader->BytesBeforeFault();
    }
    if (reader) decoded.zerosAfter = reader->ZerosAfter();
    buffer.resize(size);
    decoded.bytes = std::move(buffer);
    return decoded;
}

}  // namespace tarnwell::test
