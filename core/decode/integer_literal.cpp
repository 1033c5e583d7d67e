/*
 * Reads one integer a character at a time and turns it into a byte. Begin resets the state and
 * picks the base, Add takes the characters that GoesOnWith accepts, and End judges the result.
 * Malformed input is only noted on the way, so the error that End raises covers the whole token.
 */
#include "core/decode/integer_literal.h"

#include "core/decode/byte_value.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

IntegerLiteral::IntegerLiteral(const SourceSyntax& syntax, std::string kind)
    : syntax_(syntax), kind_(std::move(kind)) {}

bool IntegerLiteral::BeginsWith(char c) const {
    return IsDecimalDigit(c) || IsOneOf(c, syntax_.hexSign) || IsOneOf(c, syntax_.octalSign) ||
           IsOneOf(c, syntax_.binarySign);
}

void IntegerLiteral::Begin(char c, TextPosition itemStart, bool negative) {
    itemStart_ = itemStart;
    negative_ = negative;
    digits_ = 0;
    value_ = 0;
    separatorLast_ = false;
    leadingZeros_ = false;
    malformed_ = false;
    suffixLength_ = 0;
    if (negative) {
        text_.Start('-');
        text_.Add(c);
    } else {
        text_.Start(c);
    }
    // Base 0 marks a leading "0", whose meaning hangs on the next character; it already counts as
    // a digit, so "0" alone is valid. A base sign counts none, so End refuses it alone.
    if (IsOneOf(c, syntax_.hexSign))
        base_ = 16;
    else if (IsOneOf(c, syntax_.octalSign))
        base_ = 8;
    else if (IsOneOf(c, syntax_.binarySign))
        base_ = 2;
    else if (c == '0')
        base_ = 0, digits_ = 1;
    else
        base_ = 10, value_ = static_cast<unsigned>(c - '0'), digits_ = 1;
}

bool IntegerLiteral::GoesOnWith(char c) const {
    // A digitSeparator of '\0' means there is none, and a NUL in the text must not match it.
    return IsWordCharacter(c) || (c == syntax_.digitSeparator && c != '\0');
}

void IntegerLiteral::Add(char c) {
    text_.Add(c);
    if (malformed_) return;
    // Once a suffix has begun, digits belong to it too: decimal "1u8" is 1 with the suffix "u8".
    if (suffixLength_ != 0) {
        if (suffixLength_ < suffix_.size())
            suffix_[suffixLength_++] = c;
        else
            malformed_ = true;
        return;
    }
    if (base_ == 0 && TakesBasePrefix(c)) return;
    if (c == syntax_.digitSeparator) {
        AddSeparator();
        return;
    }
    const std::uint8_t digit = DigitValue(c);
    if (digit < base_) {
        value_ = WithDigit(value_, base_, digit);
        ++digits_;
        separatorLast_ = false;
        return;
    }
    if (IsDecimalDigit(c)) {  // 9 in octal, 2 in binary
        malformed_ = true;
        return;
    }
    suffix_[suffixLength_++] = c;
}

// After a lone "0": whether `c` ends a base prefix ("0x"); if not, the base a leading zero
// gives.
bool IntegerLiteral::TakesBasePrefix(char c) {
    const char lower = Lower(c);
    if ((lower == 'x' && syntax_.hexPrefix) || (lower == 'o' && syntax_.octalPrefix) ||
        (lower == 'b' && syntax_.binaryPrefix)) {
        base_ = lower == 'x' ? 16 : lower == 'o' ? 8 : 2;
        // The zero belonged to the prefix, so "0x" with nothing after it has no digits and fails
        // in End.
        digits_ = 0;
        return true;
    }
    if (IsDecimalDigit(c) || c == syntax_.digitSeparator) {
        // With Octal, "010" goes on in base 8 and gives 8; otherwise it is read in base 10, and
        // Refused makes End raise.
        base_ = syntax_.leadingZero == SourceSyntax::LeadingZero::Octal ? 8 : 10;
        leadingZeros_ = syntax_.leadingZero == SourceSyntax::LeadingZero::Refused;
    } else {
        base_ = 10;
    }
    return false;
}

void IntegerLiteral::AddSeparator() {
    // Before the first digit, one separator may follow the base ("0x_1"); a second finds
    // separatorLast_ set and is malformed unless separatorAtEnds.
    const bool afterBase = digits_ == 0 && syntax_.separatorAfterBase && !separatorLast_;
    if (digits_ == 0 && !syntax_.separatorAtEnds && !afterBase) malformed_ = true;
    separatorLast_ = true;
}

bool IntegerLiteral::SuffixAllowed() const {
    if (suffixLength_ == 0) return true;
    std::string suffix(suffix_.data(), suffixLength_);
    if (!syntax_.suffixCaseMatters)
        for (char& c : suffix) c = Lower(c);
    return IsListed(syntax_.suffixes, suffix);
}

std::uint8_t IntegerLiteral::End() const {
    const bool separatorOk = !separatorLast_ || syntax_.separatorAtEnds;
    if (malformed_ || digits_ == 0 || !separatorOk || !SuffixAllowed())
        FailAt(itemStart_, Quoted() + " is not " + kind_);
    if (leadingZeros_) FailAt(itemStart_, Quoted() + " has leading zeros");
    if (negative_) {
        if (value_ > 128) FailAt(itemStart_, Quoted() + kNotASignedByte);
        // Two's complement: -1 gives 255 and -128 gives 128, while -0 gives 256, which the cast
        // turns into 0.
        return static_cast<std::uint8_t>(256 - value_);
    }
    if (value_ > 255)
        FailAt(itemStart_, Quoted() + (syntax_.negatives ? kNotASignedByte : kNotAByte));
    return static_cast<std::uint8_t>(value_);
}

}  // namespace tarnwell
