#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/decode/shown_text.h"
#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// One integer literal that stands for a byte, read as the language's compiler reads it: base
// prefixes ("0x") or signs ("$"), what a leading zero means, separators between digits,
// suffixes, and a "-" before it where bytes are signed. The number-list reader reads Dec's
// numbers with it too, as the literals of a language with decimal digits alone.
class IntegerLiteral {
  public:
    // `kind` ends the message about a malformed literal: "\"08\" is not <kind>".
    IntegerLiteral(const SourceSyntax& syntax, std::string kind);

    // Whether `c` begins a literal: a decimal digit, or a sign of a base.
    bool BeginsWith(char c) const;
    // Begins the literal at `c`; its item began at `itemStart`, where its messages point.
    void Begin(char c, TextPosition itemStart, bool negative);
    // Whether `c` goes on with the token: all of it is read, valid or not, for the message.
    bool GoesOnWith(char c) const;
    void Add(char c);
    // The byte the literal stands for; raises where it is malformed or no byte.
    std::uint8_t End() const;

    // The literal as a message quotes it.
    std::string Quoted() const { return text_.QuotedShown(); }

  private:
    bool TakesBasePrefix(char c);
    void AddSeparator();
    bool SuffixAllowed() const;

    const SourceSyntax& syntax_;
    std::string kind_;

    TextPosition itemStart_;
    // Its base (0 after a lone "0" that may begin a base prefix), its value held at
    // kTooLarge once past 255, and how it is spelled.
    unsigned base_ = 10;
    unsigned value_ = 0;
    unsigned digits_ = 0;
    bool negative_ = false;
    bool separatorLast_ = false;
    bool leadingZeros_ = false;
    bool malformed_ = false;
    std::array<char, 4> suffix_{};
    std::uint8_t suffixLength_ = 0;
    TokenText text_;
};

}  // namespace tarnwell
