#pragma once

#include <cstdint>

#include "core/decode/shown_text.h"
#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// The letters before a literal's quote (Python's "b" and "rb", C's "u8" and "L"): which of
// them make a prefix that is read, and the messages about those that are not.
class LiteralLetters {
  public:
    explicit LiteralLetters(const SourceSyntax& syntax) : syntax_(syntax) {}

    bool BeginsWith(char c) const;
    void Begin(char c, const TextPosition& where);
    // Whether `c` is one more letter of the same prefix.
    bool Add(char c);
    // Whether the letters read so far are a prefix the syntax reads, and whether it is raw.
    bool Read() const;
    bool Raw() const;
    TextPosition Start() const { return start_; }

    // Raises: a quote follows, but the letters are a prefix that is not read.
    [[noreturn]] void FailNotRead() const;
    // Raises: `c`, or the end of the text, follows the letters instead of a quote.
    [[noreturn]] void FailBefore(char c) const;
    [[noreturn]] void FailAtEnd() const;

  private:
    std::string_view Letters() const { return {letters_, count_}; }

    const SourceSyntax& syntax_;
    char letters_[3] = {};
    std::uint8_t count_ = 0;
    TextPosition start_;
};

// A string or bytes literal whose characters are the bytes (C's "...", Python's b"..."): its
// characters and escapes as the language reads them, up to its closing quote.
class StringLiteral {
  public:
    explicit StringLiteral(const SourceSyntax& syntax) : syntax_(syntax) {}

    // The literal opens at `quote`; its item began at `itemStart`. In a raw one a "\"
    // escapes nothing but stays, with the character after it.
    void Open(char quote, bool raw, TextPosition itemStart);
    // Takes the literal's next character; false where it was the closing quote.
    bool Read(char c, const TextPosition& where, std::uint8_t*& out);
    // The quick path: printable characters, "\xHH" escapes and (C) line splices with LF,
    // up to what Read is left to take. `cursor` counts the splices' lines.
    const char* ReadQuickly(const char* text, const char* end, std::uint8_t*& out,
                            TextCursor& cursor);
    // Raises: the text ended inside the literal.
    [[noreturn]] void FailNotClosed() const;

  private:
    enum class Part : std::uint8_t { Characters, Escape, HexEscape, OctalEscape };

    bool ReadCharacter(char c, const TextPosition& where, std::uint8_t*& out);
    void BeginEscape(char c, const TextPosition& where, std::uint8_t*& out);
    bool ReadHexDigit(char c, const TextPosition& where, std::uint8_t*& out);
    bool ReadOctalDigit(char c, const TextPosition& where, std::uint8_t*& out);
    void EndEscape(std::uint8_t*& out);
    bool HexEscapeRunsOn() const;

    const SourceSyntax& syntax_;
    Part part_ = Part::Characters;
    char quote_ = 0;
    bool raw_ = false;
    TextPosition itemStart_;
    // The escape being read: its value (held at kTooLarge once past 255), its text, its place.
    unsigned escapeValue_ = 0;
    TokenText escapeText_;
    TextPosition escapeAt_;
};

}  // namespace tarnwell
