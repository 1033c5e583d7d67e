#pragma once

#include <array>
#include <cstdint>

#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// The text after the array: declarations, read only to refuse a second array and to find
// the length of 0 that our c-array form declares when it lists no bytes.
class ArrayTrailer {
  public:
    // What a character of the trailer is to the structure's reader.
    enum class Token : std::uint8_t {
        Other,
        String,        // opens a string, skipped whole
        LengthOfZero,  // ends a declaration "= 0;"
    };

    explicit ArrayTrailer(const SourceSyntax& syntax) : syntax_(syntax) {}

    // Reads the trailer's next character outside comments and strings, at `where`; raises
    // where it can only begin a second array.
    Token Read(char c, const TextPosition& where);

  private:
    const SourceSyntax& syntax_;
    std::array<char, 2> tail_{};  // the last two characters but blanks
};

}  // namespace tarnwell
