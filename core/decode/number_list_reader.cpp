// How Hex and Dec are read.
//
// One state machine reads a character at a time (Step) and knows every rule and message; a
// chunk may end in any state. Where an item starts, a quick path (see quick_items.h) takes
// whole items while they are exactly as FormatBytes writes them, and leaves everything else
// to the state machine, so every message comes from one place:
//   PlainHex     hex without a prefix
//   PrefixedHex  hex with a prefix
//   Decimal      Dec, with a prefix or without
//   None         a prefix with a line break in it: the state machine alone counts lines.
#include "core/decode/number_list_reader.h"

#include <cassert>

#include "core/decode/quick_items.h"
#include "core/decode/shown_text.h"
#include "core/text/characters.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

namespace {

// Dec's numbers, in the words of a language's literals: decimal digits, without a leading
// zero.
constexpr SourceSyntax DecimalNumbers() {
    SourceSyntax syntax;
    syntax.hexPrefix = false;
    syntax.binaryPrefix = false;
    syntax.leadingZero = SourceSyntax::LeadingZero::Refused;
    return syntax;
}
constexpr SourceSyntax kDecimalNumbers = DecimalNumbers();

constexpr char kOddDigits[] = "odd number of hexadecimal digits";

}  // namespace

NumberListReader::NumberListReader(ItemPrefix prefix)
    : hex_(prefix.ItemKind() == ItemPrefix::Item::HexPair),
      prefix_(std::move(prefix)),
      quickPath_(prefix_.Text().find('\n') != std::string::npos ? QuickPath::None
                 : !hex_                                        ? QuickPath::Decimal
                 : prefix_.Empty()                              ? QuickPath::PlainHex
                                                                : QuickPath::PrefixedHex),
      number_(kDecimalNumbers, "a decimal number") {}

std::size_t NumberListReader::Decode(std::string_view text, std::uint8_t* bytes) {
    std::uint8_t* out = bytes;
    cursor_.BeginChunk(text.data());
    const char* at = text.data();
    const char* const end = at + text.size();
    try {
        while (at < end) {
            if (state_ == State::ItemStart) {
                at = ReadQuickly(at, end, out);
                if (at == end) break;
            }
            Step(at, out);
            if (*at == '\n') cursor_.NewLine(at);
            ++at;
        }
    } catch (const ConversionError&) {
        bytesBeforeFault_ = static_cast<std::size_t>(out - bytes);
        throw;
    }
    cursor_.EndChunk(text.size());
    assert(static_cast<std::size_t>(out - bytes) <= text.size());
    return static_cast<std::size_t>(out - bytes);
}

std::size_t NumberListReader::Finish(std::uint8_t* bytes) {
    bytesBeforeFault_ = 0;
    switch (state_) {
        case State::ItemStart:
        case State::TrailingBlanks:
            return 0;
        case State::Prefix:
            prefix_.FailAtEnd();
        case State::HexHigh:
        case State::NumberStart:
            FailExpectedDigit(cursor_.AtEnd(), kEndOfText);
        case State::HexLow:
            FailAt(pairStart_, kOddDigits);
        case State::Number:
            bytes[0] = number_.End();
            return 1;
    }
    return 0;
}

const char* NumberListReader::ReadQuickly(const char* text, const char* end,
                                          std::uint8_t*& out) const {
    switch (quickPath_) {
        case QuickPath::PlainHex:
            return ReadPlainHex(text, end, out);
        case QuickPath::PrefixedHex:
            return ReadPrefixedHex(prefix_.Text(), text, end, out);
        case QuickPath::Decimal:
            return ReadDecimalItems(prefix_.Text(), text, end, out);
        case QuickPath::None:
            break;
    }
    return text;
}

void NumberListReader::Step(const char* at, std::uint8_t*& out) {
    const char c = *at;
    switch (state_) {
        case State::ItemStart:
            if (!IsBlank(c)) BeginItem(at, out);
            return;
        case State::Prefix:
            if (prefix_.Read(c)) state_ = hex_ ? State::HexHigh : State::NumberStart;
            return;
        case State::HexHigh:
        case State::NumberStart:
            BeginDigits(at);
            return;
        case State::HexLow:
            ReadLowDigit(at, out);
            return;
        case State::Number:
            if (number_.GoesOnWith(c)) {
                number_.Add(c);
                return;
            }
            *out++ = number_.End();
            AfterNumber(at);
            return;
        case State::TrailingBlanks:
            if (IsBlank(c)) return;
            FailAt(afterNumberAt_, "expected \",\" after " + number_.Quoted() + ", found " +
                                       Describe(afterNumber_));
    }
}

void NumberListReader::BeginItem(const char* at, std::uint8_t*& out) {
    if (prefix_.Empty()) {
        BeginDigits(at);
        return;
    }
    prefix_.Begin(cursor_.At(at));
    state_ = State::Prefix;
    Step(at, out);
}

void NumberListReader::BeginDigits(const char* at) {
    const char c = *at;
    if (!(hex_ ? IsHexDigit(c) : IsDecimalDigit(c))) FailExpectedDigit(cursor_.At(at), Describe(c));
    if (hex_) {
        pairStart_ = cursor_.At(at);
        highDigit_ = DigitValue(c);
        state_ = State::HexLow;
        return;
    }
    number_.Begin(c, cursor_.At(at), false);
    state_ = State::Number;
}

void NumberListReader::ReadLowDigit(const char* at, std::uint8_t*& out) {
    const char c = *at;
    if (IsHexDigit(c)) {
        *out++ = static_cast<std::uint8_t>(highDigit_ << 4 | DigitValue(c));
        state_ = State::ItemStart;
        return;
    }
    // Without a prefix the digits pair up across blanks and line breaks, as wherever another
    // tool wrapped the text; with one, each byte's digits stand together.
    if (IsBlank(c) && prefix_.Empty()) return;
    // Where the next item could begin, the digit lacks its partner.
    if (IsBlank(c) || prefix_.BeginsWith(c)) FailAt(pairStart_, kOddDigits);
    FailExpectedDigit(cursor_.At(at), Describe(c));
}

// The character after a number: only the last number may lack its ",", and only blanks may
// follow it.
void NumberListReader::AfterNumber(const char* at) {
    const char c = *at;
    if (c == ',') {
        state_ = State::ItemStart;
        return;
    }
    if (!IsBlank(c))
        FailAt(cursor_.At(at),
               "expected \",\" after " + number_.Quoted() + ", found " + Describe(c));
    afterNumber_ = c;
    afterNumberAt_ = cursor_.At(at);
    state_ = State::TrailingBlanks;
}

void NumberListReader::FailExpectedDigit(TextPosition where, const std::string& found) const {
    FailAt(where, std::string(hex_ ? "expected a hexadecimal digit, found "
                                   : "expected a decimal digit, found ") +
                      found);
}

}  // namespace tarnwell
