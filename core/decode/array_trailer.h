#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/decode/array_header.h"
#include "core/decode/later_changes.h"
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
        LengthOfZero,  // ends the first declaration after the array, "NAME_len = 0;"
    };

    explicit ArrayTrailer(const SourceSyntax& syntax)
        : syntax_(syntax), next_(syntax), changes_(syntax) {}

    // Where the array opened, for the message about a second one, and the name it is
    // assigned to.
    void ArrayOpensAt(const TextPosition& where, const std::string& name) {
        arrayAt_ = where;
        if (LaterChanges::Watches(syntax_)) changes_.Watch(name, where);
    }
    // Reads the trailer's next character outside comments and strings, at `where`; raises
    // where it can only begin a second array: a character of trailerForbids, or an array
    // opened as the first one was.
    Token Read(char c, const TextPosition& where);

  private:
    void ReadWord(char c, const TextPosition& where);

    const SourceSyntax& syntax_;
    ArrayHeader next_;  // the text after the array, read as if another array could follow
    LaterChanges changes_;
    TextPosition arrayAt_;
    // Python: the word before a quote ("b" of "b\""), its first characters in lower case, and
    // where it began.
    std::string word_;
    bool inWord_ = false;
    TextPosition lettersAt_;
    std::array<char, 6> tail_{};  // the last characters but blanks
    bool firstStatement_ = true;
};

// Raises: `found` (a second array) at `where`, after the array that opened at `first`.
[[noreturn]] void FailSecondArray(const TextPosition& where, const std::string& found,
                                  const TextPosition& first);

}  // namespace tarnwell
