#pragma once

#include <cstdint>
#include <string_view>

#include "core/decode/integer_literal.h"
#include "core/decode/item_prefix.h"
#include "core/decode/text_position.h"

namespace tarnwell {

// Reads Hex and Dec: a list of numbers, each after the prefix, with blanks and line breaks
// between them. Hex lists pairs of digits, paired across blanks and line breaks where there
// is no prefix, as `xxd -r -p` reads them; Dec ends each number with ",", the last
// perhaps without.
class NumberListReader {
  public:
    // The items are those the prefix is made for: hexadecimal pairs, or decimal numbers.
    explicit NumberListReader(ItemPrefix prefix);

    // The TextReader interface.
    std::size_t Decode(std::string_view text, std::uint8_t* bytes);
    std::size_t Finish(std::uint8_t* bytes);
    std::size_t BytesBeforeFault() const { return bytesBeforeFault_; }
    std::uint64_t ZerosAfter() const { return 0; }  // a list declares no length

    // Whether the prefix, and so every item, begins with `text`.
    bool PrefixBeginsWith(std::string_view text) const { return prefix_.Text().starts_with(text); }

  private:
    enum class State : std::uint8_t {
        ItemStart,       // blanks, then the next item, or the end
        Prefix,          // the item's prefix
        HexHigh,         // the item's first hexadecimal digit
        HexLow,          // its second
        NumberStart,     // the item's first decimal digit
        Number,          // the rest of the number
        TrailingBlanks,  // Dec: blanks after a last number without its ","
    };
    enum class QuickPath : std::uint8_t { PlainHex, PrefixedHex, Decimal, None };

    const char* ReadQuickly(const char* text, const char* end, std::uint8_t*& out) const;
    void Step(const char* at, std::uint8_t*& out);
    void BeginItem(const char* at, std::uint8_t*& out);
    void BeginDigits(const char* at);
    void ReadLowDigit(const char* at, std::uint8_t*& out);
    void AfterNumber(const char* at);
    [[noreturn]] void FailExpectedDigit(TextPosition where, const std::string& found) const;

    bool hex_;
    ItemPrefix prefix_;
    QuickPath quickPath_;

    State state_ = State::ItemStart;
    TextPosition pairStart_;  // where a hexadecimal pair's first digit stands
    std::uint8_t highDigit_ = 0;
    IntegerLiteral number_;
    char afterNumber_ = 0;  // Dec: the blank that followed a number without its ","
    TextPosition afterNumberAt_;

    TextCursor cursor_;
    std::size_t bytesBeforeFault_ = 0;
};

}  // namespace tarnwell
