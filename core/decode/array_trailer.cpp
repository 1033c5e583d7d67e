/*
 * Scans the text after the array with a second header reader and raises as soon as that reader
 * sees another array open. Where the syntax calls for them, a watcher for later changes and a word
 * collector see each character before the header reader does. A short tail of recent characters
 * shows, at a semicolon, whether a zero length was declared.
 */
#include "core/decode/array_trailer.h"

#include <algorithm>
#include <string_view>

#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

ArrayTrailer::Token ArrayTrailer::Read(char c, const TextPosition& where) {
    if (IsOneOf(c, syntax_.trailerForbids))
        FailSecondArray(where, "found " + Describe(c), arrayAt_);
    // Runs before next_ so that, at a quote, word_ and inWord_ still describe the letters touching
    // it.
    if (syntax_.bytesLiterals) ReadWord(c, where);
    if (LaterChanges::Watches(syntax_)) changes_.Read(c, where);
    switch (next_.Read(c)) {
        case ArrayHeader::Token::Opener:
        case ArrayHeader::Token::LiteralQuote:
            FailSecondArray(where, "found a second array", arrayAt_);
        case ArrayHeader::Token::String:
            // Python: any bytes literal after the array may be the value meant ("x = b'a'"
            // before "d = x + b'b'"), as well as the array's.
            if (syntax_.bytesLiterals && inWord_ && IsListed(syntax_.literalPrefixes, word_))
                FailSecondArray(lettersAt_, "found a second array", arrayAt_);
            inWord_ = false;
            return Token::String;
        case ArrayHeader::Token::LiteralLetter:
        case ArrayHeader::Token::Other:
        case ArrayHeader::Token::PassedOver:
        case ArrayHeader::Token::StaticBlock:
        case ArrayHeader::Token::InstanceBlock:
        case ArrayHeader::Token::PartCall:
            break;
    }
    // Blanks stay out of the tail, so "data_len = 0" has left "_len=0" in its six places when the
    // semicolon arrives.
    if (IsBlank(c)) return Token::Other;
    // Our c-array form's "data_len = 0;", and not any "int flags = 0;".
    const bool lengthOfZero =
        c == ';' && firstStatement_ &&
        std::string_view(tail_.data(), tail_.size()) == std::string_view("_len=0");
    if (c == ';') firstStatement_ = false;
    std::copy(tail_.begin() + 1, tail_.end(), tail_.begin());
    tail_.back() = c;
    return lengthOfZero ? Token::LengthOfZero : Token::Other;
}

void ArrayTrailer::ReadWord(char c, const TextPosition& where) {
    if (!IsWordCharacter(c)) {
        // A quote leaves the word open for Read to judge; any other non-word character ends it.
        if (!IsOneOf(c, syntax_.quotes)) inWord_ = false;
        return;
    }
    if (!inWord_) {
        inWord_ = true;
        word_.clear();
        lettersAt_ = where;
    }
    // Storing one character past literalLettersMost keeps a longer word over the limit instead of
    // cutting it to a possible prefix.
    if (word_.size() <= syntax_.literalLettersMost) word_ += Lower(c);
}

void FailSecondArray(const TextPosition& where, const std::string& found,
                     const TextPosition& first) {
    FailAt(where, found + " after the array at line " + std::to_string(first.line) + ", column " +
                      std::to_string(first.column) + ": only one array is read");
}

}  // namespace tarnwell
