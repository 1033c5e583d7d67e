#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

class SourceReader;

// Turns the text of one of the formats back into the bytes it lists: the reverse of
// FormatBytes. The text comes a chunk at a time, cut anywhere, and memory stays constant.
//
// Accepted: what FormatBytes makes for the same options, and what editors, mail and other
// tools do to it: a UTF-8 byte-order mark at the very start, blanks and line breaks (LF or
// CR LF) between items, lower-case hexadecimal digits, no separator after the last item; and
// hex without a prefix may be wrapped anywhere, even between the two digits of a byte, as
// `xxd -r -p` reads it. The formats that are source code are read as their language reads
// them (see SourceReader), so any C initialiser `{ 0x48, 105, 041 };` reads back.
// Anything else raises ConversionError "line L, column C: what is wrong", where a column
// counts the line's 8-bit characters from 1.
class TextDecoder {
  public:
    // Raises ConversionError when the prefix would make the text ambiguous.
    explicit TextDecoder(const ConversionOptions& options);
    ~TextDecoder();

    // Decodes the next piece of text into `bytes`, which has room for text.size() + 1 bytes
    // (a Python octal escape ends with the character after it, which may list a byte too),
    // and returns how many bytes it wrote. On a fault, the bytes before it are in `bytes`
    // and BytesBeforeFault() tells how many.
    std::size_t Decode(std::string_view text, std::uint8_t* bytes);

    // Ends the text. A last number whose separator is missing is only complete now, so
    // `bytes` needs room for one byte; returns how many bytes it wrote. Raises when the text
    // may not end here.
    std::size_t Finish(std::uint8_t* bytes);

    std::size_t BytesBeforeFault() const;

  private:
    std::size_t DecodeText(std::string_view text, std::uint8_t* bytes);
    std::size_t DecodeHeldBack(std::uint8_t* bytes);

    enum class State : std::uint8_t {
        ItemStart,       // blanks, then the next item, or the end
        Prefix,          // prefixMatched_ characters of the prefix read
        MissingPrefix,   // digits where the prefix should be, read for the message
        HexHigh,         // the item's first hexadecimal digit
        HexLow,          // its second
        NumberStart,     // the item's first decimal digit
        Number,          // the rest of the number
        TrailingBlanks,  // Dec: blanks after a last number without its ","
    };
    enum class FastPath : std::uint8_t { PlainHex, PrefixedHex, Decimal, None };
    struct Position {
        std::uint64_t line = 1;
        std::uint64_t column = 1;
    };

    const char* DecodeItems(const char* text, const char* end, std::uint8_t*& out) const;
    const char* DecodePrefixedHex(const char* text, const char* end, std::uint8_t*& out) const;
    const char* DecodeDecimalItems(const char* text, const char* end, std::uint8_t*& out) const;
    void Step(const char* at, std::uint8_t*& out);
    void BeginItem(const char* at, std::uint8_t*& out);
    void BeginDigits(const char* at);
    void AfterNumber(const char* at);
    void AddToNumber(char digit);
    std::uint8_t EndNumber() const;

    Position At(const char* at) const;
    Position AtEnd() const;
    [[noreturn]] void Fail(Position where, const std::string& what) const;
    std::string QuotedNumber() const;

    OutputFormat format_;
    std::string prefix_;       // in the code page, leading blanks dropped (see the .cpp)
    std::string shownPrefix_;  // the prefix as given, for messages
    FastPath fastPath_;

    State state_;
    std::size_t prefixMatched_ = 0;
    std::uint8_t highDigit_ = 0;
    unsigned number_ = 0;     // the number so far, held at 1000 once it is past 255
    std::string numberText_;  // its first characters, for messages
    std::size_t numberLength_ = 0;
    bool numberIsDecimal_ = true;
    char afterNumber_ = 0;  // Dec: the blank that followed a number without its ","
    Position itemStart_;    // where the current item, digit pair or number began
    Position afterNumberAt_;

    // The first characters, while they may yet be a byte-order mark: held back until known.
    std::size_t byteOrderMarkRead_ = 0;
    bool atStart_ = true;
    std::unique_ptr<SourceReader> source_;  // for the formats that are source code

    const char* chunk_ = nullptr;    // the text Decode is reading
    std::uint64_t chunkOffset_ = 0;  // characters of the text before it
    std::uint64_t line_ = 1;
    std::uint64_t lineStart_ = 0;  // offset of the current line's first character
    std::size_t bytesBeforeFault_ = 0;
};

}  // namespace tarnwell
