#include "core/decode/array_header.h"

#include <algorithm>
#include <string_view>

#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

ArrayHeader::Token ArrayHeader::Read(char c) {
    const bool afterWord = afterWord_;
    afterWord_ = IsWordCharacter(c);
    const char lastToken = lastToken_;
    if (!IsBlank(c)) Remember(c);
    if (IsOneOf(c, syntax_.literalQuotes) && LiteralOpensHere()) return Token::LiteralQuote;
    if (IsOneOf(c, syntax_.quotes)) return Token::String;
    if (c == '=') {
        sawEquals_ = true;
        tokenBeforeEquals_ = lastToken;
    } else if (c == ';') {
        sawEquals_ = false;
    } else if (IsOneOf(c, syntax_.openers) && (sawEquals_ || !syntax_.opensAfterEquals ||
                                               IsOneOf(lastToken, syntax_.opensAfter))) {
        return Token::Opener;
    } else if (sawEquals_ && !afterWord && IsOneOf(c, syntax_.literalLetters) &&
               (syntax_.bytesLiterals || LiteralOpensHere())) {
        return Token::LiteralLetter;
    }
    return Token::Other;
}

bool ArrayHeader::LiteralOpensHere() const {
    return syntax_.plainLiterals && sawEquals_ &&
           IsOneOf(tokenBeforeEquals_, syntax_.literalOpensAfter);
}

void ArrayHeader::AfterArray(char closer) {
    sawEquals_ = false;
    lastToken_ = closer;
}

void ArrayHeader::Remember(char c) {
    lastToken_ = c;
    if (syntax_.arrayType.empty()) return;
    std::copy(lastTokens_.begin() + 1, lastTokens_.end(), lastTokens_.begin());
    lastTokens_.back() = c;
    if (std::string_view(lastTokens_.data(), lastTokens_.size()).ends_with(syntax_.arrayType))
        namedArrayType_ = true;
}

}  // namespace tarnwell
