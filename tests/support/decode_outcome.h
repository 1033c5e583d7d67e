#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/decode_in_pieces.h"

namespace tarnwell::test {

// What a reader made of a text, as the tests compare it: its bytes, and the message it
// raised if it did (then the bytes are those before the fault; empty: no message).
struct Outcome {
    std::string bytes;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
    return stream << (outcome.error.empty() ? "bytes " + ::testing::PrintToString(outcome.bytes)
                                            : "error " + outcome.error);
}

// DecodeInPieces, as an Outcome: the zeros after the bytes are among them.
template <typename Reader, typename... Arguments>
Outcome DecodeOutcome(std::string_view text, const std::vector<std::size_t>& cuts,
                      const Arguments&... arguments) {
    DecodedPieces decoded = DecodeInPieces<Reader>(text, cuts, arguments...);
    decoded.bytes.append(static_cast<std::size_t>(decoded.zerosAfter), '\0');
    return {std::move(decoded.bytes), decoded.error.value_or("")};
}

}  // namespace tarnwell::test
