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
    switch (next_.Read(c)) {
        case ArrayHeader::Token::Opener:
        case ArrayHeader::Token::LiteralQuote:
            FailSecondArray(where, "found a second array", arrayAt_);
        case ArrayHeader::Token::String:
            if (syntax_.bytesLiterals && next_.OnlyLiteralLetters())
                FailSecondArray(lettersAt_, "found a second array", arrayAt_);
            return Token::String;
        case ArrayHeader::Token::LiteralLetter:
            lettersAt_ = where;
            break;
        case ArrayHeader::Token::Other:
        case ArrayHeader::Token::PassedOver:
        case ArrayHeader::Token::PartCall:
            break;
    }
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

void FailSecondArray(const TextPosition& where, const std::string& found,
                     const TextPosition& first) {
    FailAt(where, found + " after the array at line " + std::to_string(first.line) + ", column " +
                      std::to_string(first.column) + ": only one array is read");
}

}  // namespace tarnwell
