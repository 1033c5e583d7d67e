#pragma once

#include <cstdint>
#include <string>

namespace tarnwell {

// Where a reader is in a text that comes a chunk at a time, as its messages give it.

// Handed along the path of every character by reference: by value, GCC built each one on
// the stack and read it back, and the reads waited on the writes.
struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;  // the line's 8-bit characters, from 1
};

// Raises ConversionError "line L, column C: what." The messages end in their own full stop:
// most end in a quote or a bracket, after which WithClosingFullStop would add none.
[[noreturn]] void FailAt(TextPosition where, const std::string& what);

// Counts lines and columns across chunks. A reader tells it where each chunk begins and
// ends and where each line break stands; positions are worked out only when asked for.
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
