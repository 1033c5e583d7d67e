#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/text/characters.h"

namespace tarnwell {

// How the decoders show the characters they read in their messages, and say where in the
// text they are.

// Numbers are quoted in messages up to this many characters.
inline constexpr std::size_t kQuotedNumberLength = 16;
// Beyond 255 only "too large" matters; holding the value here keeps it from overflowing.
inline constexpr unsigned kTooLarge = 1000;
// A number token as a message quotes it: its first characters, and "..." where it ran on.
std::string QuotedNumber(const std::string& firstCharacters, std::size_t length);

// A character of the text: control characters and bytes above ASCII (which may be a piece
// of a character) as escapes.
std::string ShowCharacter(char c);
// The user's own text (the prefix) as given, with only control characters escaped.
std::string ShowText(std::string_view text);
std::string Quoted(std::string_view shown);
// A character as a message names it: "a blank", "a line break", "\"x\"".
std::string Describe(char c);

inline constexpr char kEndOfText[] = "the end of the text";

struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;  // the line's 8-bit characters, from 1
};

// Raises ConversionError "line L, column C: what." The messages end in their own full stop:
// most end in a quote or a bracket, after which WithClosingFullStop would add none.
[[noreturn]] void FailAt(TextPosition where, const std::string& what);

// Where a decoder is in a text that comes a chunk at a time.
class TextCursor {
  public:
    void BeginChunk(const char* chunk) { chunk_ = chunk; }
    void EndChunk(std::size_t size) { chunkOffset_ += size; }
    // After the line break at `at`.
    void NewLine(const char* at) {
        ++line_;
        lineStart_ = chunkOffset_ + static_cast<std::uint64_t>(at - chunk_) + 1;
    }
    TextPosition At(const char* at) const {
        const std::uint64_t offset = chunkOffset_ + static_cast<std::uint64_t>(at - chunk_);
        return {line_, offset - lineStart_ + 1};
    }
    TextPosition AtEnd() const { return {line_, chunkOffset_ - lineStart_ + 1}; }

  private:
    const char* chunk_ = nullptr;    // the chunk being read
    std::uint64_t chunkOffset_ = 0;  // characters of the text before it
    std::uint64_t line_ = 1;
    std::uint64_t lineStart_ = 0;  // offset of the current line's first character
};

}  // namespace tarnwell
