#include "core/decode/string_literal.h"

#include <algorithm>
#include <string>

#include "core/decode/byte_value.h"
#include "core/decode/quick_items.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

// Whether C's hexadecimal escape ends where `next` is, after any line splices: at anything
// but a hexadecimal digit or a "\" that may begin a splice. False where the chunk ends too
// soon to tell.
bool HexEscapeEndsAt(const char* next, const char* end) {
    while (end - next >= 2 && next[0] == '\\' && next[1] == '\n') next += 2;
    if (end - next < 2) return false;
    return DigitValue(next[0]) > 15 && (next[0] != '\\' || next[1] != '\r');
}

}  // namespace

bool LiteralLetters::BeginsWith(char c) const { return IsOneOf(c, syntax_.literalLetters); }

void LiteralLetters::Begin(char c, const TextPosition& where) {
    letters_[0] = c;
    count_ = 1;
    start_ = where;
}

bool LiteralLetters::Add(char c) {
    if (count_ >= syntax_.literalLettersMost || !BeginsWith(c) ||
        Lower(c) == Lower(letters_[count_ - 1]))
        return false;
    letters_[count_++] = c;
    return true;
}

bool LiteralLetters::Read() const {
    char lower[sizeof letters_];
    for (std::uint8_t i = 0; i < count_; ++i) lower[i] = Lower(letters_[i]);
    return IsListed(syntax_.literalPrefixes, {lower, count_});
}

bool LiteralLetters::Raw() const { return Letters().find_first_of("rR") != std::string_view::npos; }

void LiteralLetters::FailNotRead() const {
    FailAt(start_, "the prefix " + Quoted(Letters()) + " of the " +
                       std::string(syntax_.literalName) +
                       " is not read: only plain string literals are");
}

void LiteralLetters::FailBefore(char c) const {
    FailAt(start_, "expected a " + std::string(syntax_.literalName) + ", found " +
                       Quoted(std::string(Letters()) + ShowCharacter(c)));
}

void LiteralLetters::FailAtEnd() const {
    FailAt(start_, "expected a " + std::string(syntax_.literalName) + ", found " + kEndOfText);
}

void StringLiteral::Open(char quote, bool raw, TextPosition itemStart) {
    part_ = Part::Characters;
    quote_ = quote;
    raw_ = raw;
    itemStart_ = itemStart;
}

bool StringLiteral::Read(char c, const TextPosition& where, std::uint8_t*& out) {
    switch (part_) {
        case Part::Characters:
            return ReadCharacter(c, where, out);
        case Part::Escape:
            BeginEscape(c, where, out);
            return true;
        case Part::HexEscape:
            return ReadHexDigit(c, where, out);
        case Part::OctalEscape:
            return ReadOctalDigit(c, where, out);
    }
    return true;
}

const char* StringLiteral::ReadQuickly(const char* text, const char* end, std::uint8_t*& out,
                                       TextCursor& cursor) {
    // Back to the quick path after an escape that Read began.
    if (part_ == Part::HexEscape && HexEscapeRunsOn() && HexEscapeEndsAt(text, end)) EndEscape(out);
    if (part_ != Part::Characters || raw_) return text;
    std::uint8_t* bytes = out;  // a local, since a store of a byte may alias any member
    const char quote = quote_;
    const bool splices = syntax_.lineSplices;
    const bool everyDigit = syntax_.hexEscapeTakesEveryDigit;
    while (text < end) {
        const char c = *text;
        if (c == '\\') {
            if (splices && end - text >= 2 && text[1] == '\n') {
                cursor.NewLine(text + 1);
                text += 2;
                continue;
            }
            if (end - text < 4 || text[1] != 'x') break;
            unsigned byte;
            if (!ReadHexPair(text + 2, byte)) break;
            if (everyDigit && !HexEscapeEndsAt(text + 4, end)) break;
            *bytes++ = static_cast<std::uint8_t>(byte);
            text += 4;
            continue;
        }
        if (c == quote || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x80) break;
        *bytes++ = static_cast<std::uint8_t>(c);
        ++text;
    }
    out = bytes;
    return text;
}

void StringLiteral::FailNotClosed() const {
    FailAt(itemStart_, "the " + std::string(syntax_.literalName) + " is not closed");
}

bool StringLiteral::ReadCharacter(char c, const TextPosition& where, std::uint8_t*& out) {
    part_ = Part::Characters;
    if (c == quote_) return false;
    if (c == '\\') {
        escapeAt_ = where;
        part_ = Part::Escape;
        if (raw_) *out++ = '\\';
        return true;
    }
    // A lone CR ends a line too, in Python as in C.
    if (c == '\n' || c == '\r')
        FailAt(itemStart_,
               "the " + std::string(syntax_.literalName) + " is not closed on its line");
    if (static_cast<unsigned char>(c) >= 0x80)
        FailAt(where, "expected an ASCII character in the " + std::string(syntax_.literalName) +
                          ", found " + Describe(c));
    *out++ = static_cast<std::uint8_t>(c);
    return true;
}

// The character after a "\".
void StringLiteral::BeginEscape(char c, const TextPosition& where, std::uint8_t*& out) {
    part_ = Part::Characters;
    if (raw_) {  // the "\" stays, and the character after it is itself, even a quote
        if (static_cast<unsigned char>(c) >= 0x80)
            FailAt(where, "expected an ASCII character in the " + std::string(syntax_.literalName) +
                              ", found " + Describe(c));
        *out++ = static_cast<std::uint8_t>(c);
        return;
    }
    const std::string_view escapes = syntax_.escapes;
    for (std::size_t i = 0; i < escapes.size(); i += 2) {
        if (c == escapes[i]) {
            *out++ = static_cast<std::uint8_t>(escapes[i + 1]);
            return;
        }
    }
    if (c == '\n') return;  // Python: the literal goes on on the next line
    escapeText_.Start('\\');
    escapeText_.Add(c);
    escapeValue_ = 0;
    if (c == 'x') {
        part_ = Part::HexEscape;
        return;
    }
    if (c >= '0' && c <= '7') {
        escapeValue_ = static_cast<unsigned>(c - '0');
        part_ = Part::OctalEscape;
        return;
    }
    if (IsOneOf(c, syntax_.unreadEscapes))
        FailAt(escapeAt_, escapeText_.QuotedShown() +
                              " begins a universal character name, which is not read: only "
                              "escapes of single bytes are");
    // Python keeps such a "\" with a warning that it will not: refused, as Python will. GCC
    // keeps it with a warning too; the standard leaves it undefined.
    FailAt(escapeAt_,
           escapeText_.QuotedShown() + " is not an escape of " + std::string(syntax_.language));
}

// C's hexadecimal escape takes every digit after it; Python's, two.
bool StringLiteral::HexEscapeRunsOn() const {
    return syntax_.hexEscapeTakesEveryDigit && escapeText_.Length() > 2;
}

bool StringLiteral::ReadHexDigit(char c, const TextPosition& where, std::uint8_t*& out) {
    const std::uint8_t digit = DigitValue(c);
    if (digit > 15 && HexEscapeRunsOn()) {
        EndEscape(out);
        return ReadCharacter(c, where, out);
    }
    if (digit > 15) FailAt(where, "expected a hexadecimal digit, found " + Describe(c));
    if (syntax_.hexEscapeTakesEveryDigit) {
        escapeValue_ = WithDigit(escapeValue_, 16, digit);
        escapeText_.Add(c);
        return true;
    }
    escapeValue_ = escapeValue_ * 16 + digit;
    if (escapeText_.Length() == 3) {
        *out++ = static_cast<std::uint8_t>(escapeValue_);
        part_ = Part::Characters;
    } else {
        escapeText_.Add(c);
    }
    return true;
}

bool StringLiteral::ReadOctalDigit(char c, const TextPosition& where, std::uint8_t*& out) {
    if (c >= '0' && c <= '7') {
        escapeValue_ = escapeValue_ * 8 + static_cast<unsigned>(c - '0');
        escapeText_.Add(c);
        if (escapeText_.Length() == 4) EndEscape(out);
        return true;
    }
    EndEscape(out);
    return ReadCharacter(c, where, out);
}

// An octal escape, and C's hexadecimal one, end only at the character after their digits.
void StringLiteral::EndEscape(std::uint8_t*& out) {
    if (escapeValue_ > 255) FailAt(escapeAt_, escapeText_.QuotedAsRead() + kNotAByte);
    *out++ = static_cast<std::uint8_t>(escapeValue_);
    part_ = Part::Characters;
}

}  // namespace tarnwell
