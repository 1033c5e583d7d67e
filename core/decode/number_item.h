#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/decode/integer_literal.h"
#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// An item of a source array that is a number: a cast (C#, Java: "(byte)"), a "-" where
// bytes are signed, then an integer literal, with blanks between them.
class NumberItem {
  public:
    explicit NumberItem(const SourceSyntax& syntax);

    // The item begins with `c`, at `where`.
    void Begin(char c, const TextPosition& where);
    // The item's prefix, which began at `where`, is read: the value follows.
    void BeginAfterPrefix(const TextPosition& where);
    // Takes the item's next character. Once the number has ended before `c`, returns its
    // byte, and `c` is left to what follows the item.
    std::optional<std::uint8_t> Read(char c, const TextPosition& where);
    // The text ends at `end`: the byte of a number read so far, or raises.
    std::uint8_t Finish(TextPosition end) const;

    std::string Quoted() const { return literal_.Quoted(); }

  private:
    enum class Part : std::uint8_t {
        Cast,    // "(" read, up to the ")"
        Value,   // the sign or the literal's first character
        Digits,  // the literal's characters
    };

    void ReadCast(char c, const TextPosition& where);
    void ReadValue(char c, const TextPosition& where);

    const SourceSyntax& syntax_;
    IntegerLiteral literal_;
    Part part_ = Part::Value;
    TextPosition itemStart_;
    bool afterCast_ = false;
    bool negative_ = false;
    std::size_t castNameLength_ = 0;
    bool castNameEnded_ = false;
};

}  // namespace tarnwell
