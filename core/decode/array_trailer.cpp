#include "core/decode/array_trailer.h"

#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

ArrayTrailer::Token ArrayTrailer::Read(char c, const TextPosition& where) {
    if (IsOneOf(c, syntax_.quotes)) return Token::String;
    if (IsOneOf(c, syntax_.trailerForbids))
        FailAt(where, "found " + Describe(c) + " after the array: only one array is read");
    if (IsBlank(c)) return Token::Other;
    const bool lengthOfZero = c == ';' && tail_[0] == '=' && tail_[1] == '0';
    tail_ = {tail_[1], c};
    return lengthOfZero ? Token::LengthOfZero : Token::Other;
}

}  // namespace tarnwell
