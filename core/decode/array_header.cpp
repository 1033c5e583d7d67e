#include "core/decode/array_header.h"

#include <algorithm>
#include <string_view>

#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

// Longer than any of the calls that make an array: what runs on past it is none of them.
constexpr std::size_t kLongestCall = 32;

// Java: N where `word` is "partN", the name of our Java form's methods; else -1.
std::int64_t PartNumber(std::string_view word) {
    constexpr std::string_view kPart = "part";
    if (!word.starts_with(kPart) || word.size() == kPart.size() || word.size() > kPart.size() + 9)
        return -1;
    std::int64_t number = 0;
    for (char c : word.substr(kPart.size())) {
        if (!IsDecimalDigit(c)) return -1;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The cap on a declared length: past any that a compiler takes, and far from overflowing
// when two of them are multiplied.
constexpr std::int64_t kMostDeclared = 1LL << 40;

// Whether `text` is the call `pattern` names, where a "#" stands for a length in digits
// ("[#]byte{" is "[4]byte{"), which goes to `length`.
bool CallMatches(std::string_view pattern, std::string_view text, std::int64_t& length) {
    length = -1;
    std::size_t at = 0;
    for (char p : pattern) {
        if (p != '#') {
            if (at == text.size() || text[at] != p) return false;
            ++at;
            continue;
        }
        if (at == text.size() || !IsDecimalDigit(text[at])) return false;
        length = 0;
        for (; at < text.size() && IsDecimalDigit(text[at]); ++at)
            length = std::min(length * 10 + (text[at] - '0'), kMostDeclared);
    }
    return at == text.size();
}

}  // namespace

ArrayHeader::Token ArrayHeader::Read(char c) {
    const bool afterWord = afterWord_;
    afterWord_ = IsWordCharacter(c);
    const char lastToken = lastToken_;
    ReadWord(c, lastToken);
    if (syntax_.declaredLengths) ReadLength(c);
    if (IsBlank(c)) {
        blankInCall_ = true;
        if (c == '\n' && syntax_.lineEndsStatement) sawEquals_ = false;
    } else {
        Remember(c);
        AddToCall(c);
    }
    if (IsOneOf(c, syntax_.literalQuotes) && LiteralOpensHere()) return Token::LiteralQuote;
    if (IsOneOf(c, syntax_.quotes)) return Token::String;
    if (syntax_.manyArrays && c == '{' && IsWordCharacter(lastToken) && lastWord_ == "static")
        return Token::StaticBlock;
    // A block where a member may stand: an instance initializer, run by every constructor.
    if (syntax_.manyArrays && c == '{' && IsOneOf(lastToken, ";{}")) return Token::InstanceBlock;
    if (syntax_.manyArrays && c == '(' && IsWordCharacter(lastToken)) {
        part_ = PartNumber(lastWord_);
        if (part_ >= 0 && sawEquals_) return Token::PartCall;
    }
    if (c == '=') {
        sawEquals_ = true;
        tokenBeforeEquals_ = lastToken;
        if (IsWordCharacter(lastToken))
            assignedName_ = lastWord_;
        else if (lastToken != '=')  // not "a = b == c"
            assignedName_.clear();
        call_.clear();
    } else if (c == ';') {
        sawEquals_ = false;
        part_ = -1;
        if (brackets_ == 0) EndDeclaration();  // not Rust's "[u8; 3]"
    } else if (IsOneOf(c, syntax_.openers) && (sawEquals_ || !syntax_.opensAfterEquals ||
                                               IsOneOf(lastToken, syntax_.opensAfter))) {
        if (OpensArray()) return Token::Opener;
        if (c == '{') EndDeclaration();
        return Token::PassedOver;
    } else if (c == '{' || c == '}') {
        EndDeclaration();
    } else if (sawEquals_ && !afterWord && IsOneOf(c, syntax_.literalLetters) &&
               (syntax_.bytesLiterals || LiteralOpensHere())) {
        // Python: the literal is the value only where it follows the "=" ("x + b'a'" is not).
        if (syntax_.arrayCalls.empty() || call_.size() == 1) return Token::LiteralLetter;
    }
    return Token::Other;
}

bool ArrayHeader::LiteralOpensHere() const {
    return syntax_.plainLiterals && sawEquals_ &&
           IsOneOf(tokenBeforeEquals_, syntax_.literalOpensAfter);
}

bool ArrayHeader::LengthCapped() const { return DeclaredLength() == kMostDeclared; }

void ArrayHeader::AfterArray(char closer) {
    sawEquals_ = false;
    part_ = -1;
    lastToken_ = closer;
    call_.clear();
}

void ArrayHeader::Remember(char c) {
    lastToken_ = c;
    if (syntax_.arrayType.empty()) return;
    std::copy(lastTokens_.begin() + 1, lastTokens_.end(), lastTokens_.begin());
    lastTokens_.back() = c;
    if (std::string_view(lastTokens_.data(), lastTokens_.size()).ends_with(syntax_.arrayType))
        namedArrayType_ = true;
}

void ArrayHeader::AddToCall(char c) {
    const bool blank = blankInCall_;
    blankInCall_ = false;
    if (call_.size() > kLongestCall) return;
    if (blank && !call_.empty() && IsWordCharacter(call_.back()) && IsWordCharacter(c))
        call_ += ' ';
    call_ += c;
}

// A word ends at the first character that is not a word's: what it says of the element type.
void ArrayHeader::ReadWord(char c, char lastToken) {
    if (IsWordCharacter(c)) {
        if (word_.size() <= kLongestCall) word_ += syntax_.typesIgnoreCase ? AsciiLower(c) : c;
        return;
    }
    if (!word_.empty()) {
        if (!syntax_.byteTypeBeforeBracket && IsListed(syntax_.byteTypes, word_)) byteType_ = true;
        if (IsListed(syntax_.otherTypes, word_)) otherType_ = true;
        lastWord_.swap(word_);
        word_.clear();
    }
    if (c == '[' && brackets_ != UINT8_MAX) ++brackets_;
    if (c == ']' && brackets_ != 0) --brackets_;
    if (c == '[' && syntax_.byteTypeBeforeBracket)
        byteType_ = IsWordCharacter(lastToken) && IsListed(syntax_.byteTypes, lastWord_);
}

// Digits alone in brackets, or between "," and ">", declare a length; empty brackets none;
// any other text there a length that is not read ("d[N]").
void ArrayHeader::ReadLength(char c) {
    if (IsBlank(c)) return;
    if (c == '[' || c == ',') {
        readingDigits_ = true;
        onlyDigits_ = true;
        digits_ = -1;
        return;
    }
    if (!readingDigits_) return;
    if (IsDecimalDigit(c) && onlyDigits_) {
        digits_ =
            std::min<std::int64_t>((digits_ < 0 ? 0 : digits_) * 10 + (c - '0'), kMostDeclared);
        return;
    }
    if (c == ']' || c == '>') {
        readingDigits_ = false;
        lengthInTemplate_ = c == '>';
        if (!onlyDigits_) {
            lengthUnread_ = true;  // "d[N]", "d[0x4]", "std::array<T, N>"
            return;
        }
        if (digits_ < 0) {
            if (c == ']') declaredUnknown_ = true;
            return;
        }
        // Both factors are at most the cap: the product is capped before it could overflow.
        const std::int64_t base = declared_ < 0 ? 1 : declared_;
        declared_ = digits_ != 0 && base > kMostDeclared / digits_ ? kMostDeclared : base * digits_;
        return;
    }
    onlyDigits_ = false;
}

void ArrayHeader::EndDeclaration() {
    declared_ = -1;
    declaredUnknown_ = false;
    lengthUnread_ = false;
    lengthInTemplate_ = false;
    readingDigits_ = false;
    brackets_ = 0;
    byteType_ = false;
    otherType_ = false;
}

// Whether the opener just read opens the array: not in a declaration of another element
// type; and where the language lists what may stand before the items, where it ends one of
// them, or begins one whose last opener must follow. Anything else is a call that makes
// something else, and no "=" before it opens the array.
bool ArrayHeader::OpensArray() {
    wrapDue_ = 0;
    if (otherType_ || (!syntax_.byteTypes.empty() && !byteType_)) {
        sawEquals_ = false;
        return false;
    }
    if (syntax_.arrayCalls.empty()) return true;
    std::string_view calls = syntax_.arrayCalls;
    while (!calls.empty()) {
        const std::size_t bar = std::min(calls.find('|'), calls.size());
        const std::string_view call = calls.substr(0, bar);
        calls.remove_prefix(std::min(bar + 1, calls.size()));
        std::int64_t length = -1;
        if (CallMatches(call, call_, length)) {
            if (length >= 0) declared_ = length;  // Go's "[4]byte{"
            return true;
        }
        if (call.size() == call_.size() + 1 && call.starts_with(call_)) {
            wrapDue_ = call.back();
            return true;
        }
    }
    sawEquals_ = false;
    return false;
}

}  // namespace tarnwell
