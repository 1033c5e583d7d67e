#include "core/decode/source_lexer.h"

#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

void SourceLexer::SkipString(char quote, const TextPosition& where) {
    mode_ = Mode::String;
    quote_ = quote;
    stringAt_ = where;
}

void SourceLexer::FailNotClosed() const {
    if (mode_ == Mode::BlockComment) FailAt(commentAt_, "the comment is not closed");
    FailAt(stringAt_, "the string is not closed");
}

bool SourceLexer::BeginsComment(char c, const TextPosition& where) {
    const auto& s = syntax_;
    if (s.lineComment.size() == 1 && c == s.lineComment[0]) {
        mode_ = Mode::LineComment;
        return true;
    }
    if (s.blockOpen.size() == 1 && c == s.blockOpen[0]) {
        StartBlockComment(s.blockOpen, s.blockClose, where);
        return true;
    }
    if ((s.lineComment.size() == 2 && c == s.lineComment[0]) ||
        (s.blockOpen.size() == 2 && c == s.blockOpen[0]) ||
        (s.otherBlockOpen.size() == 2 && c == s.otherBlockOpen[0])) {
        mode_ = Mode::Pending;
        pending_ = c;
        pendingAt_ = where;
        return true;
    }
    return false;
}

// The character after a pending one: does the pair open a comment?
bool SourceLexer::EndsPendingComment(char c) {
    const auto& s = syntax_;
    const auto opens = [&](std::string_view opener) {
        return opener.size() == 2 && opener[0] == pending_ && opener[1] == c;
    };
    if (opens(s.lineComment)) {
        mode_ = Mode::LineComment;
        return true;
    }
    if (opens(s.blockOpen)) {
        StartBlockComment(s.blockOpen, s.blockClose, pendingAt_);
        return true;
    }
    if (opens(s.otherBlockOpen)) {
        StartBlockComment(s.otherBlockOpen, s.otherBlockClose, pendingAt_);
        return true;
    }
    return false;
}

void SourceLexer::StartBlockComment(std::string_view opener, std::string_view closer,
                                    const TextPosition& where) {
    mode_ = Mode::BlockComment;
    commentOpener_ = opener;
    commentCloser_ = closer;
    closerBegun_ = false;
    openerBegun_ = false;
    nested_ = 0;
    directive_ = syntax_.refusedDirectives.empty() ? Directive::None : Directive::Maybe;
    directiveWord_.clear();
    commentAt_ = where;
}

void SourceLexer::ReadComment(char c, const TextPosition& where) {
    if (directive_ != Directive::None) ReadDirective(c);
    if ((closerBegun_ && c == commentCloser_[1]) ||
        (commentCloser_.size() == 1 && c == commentCloser_[0])) {
        closerBegun_ = false;
        openerBegun_ = false;
        if (nested_ == 0)
            mode_ = Mode::Code;
        else
            --nested_;
        return;
    }
    if (syntax_.nesting != SourceSyntax::Nesting::None && ReadNesting(c, where)) return;
    closerBegun_ = commentCloser_.size() == 2 && c == commentCloser_[0];
}

// Rust: "/* a /* b */ c */" is one comment. Free Pascal reads it so in some modes only.
bool SourceLexer::ReadNesting(char c, const TextPosition& where) {
    const std::string_view opener = commentOpener_;
    if ((openerBegun_ && c == opener[1]) || (opener.size() == 1 && c == opener[0])) {
        if (syntax_.nesting == SourceSyntax::Nesting::Refused)
            FailAt(where, "a comment opens inside the comment at line " +
                              std::to_string(commentAt_.line) + ", column " +
                              std::to_string(commentAt_.column) +
                              ": compilers' modes differ on where it ends, so it is not read");
        openerBegun_ = false;
        closerBegun_ = false;
        if (nested_ != UINT32_MAX) ++nested_;
        return true;
    }
    openerBegun_ = opener.size() == 2 && c == opener[0];
    return false;
}

// Pascal: a comment that begins with "$" is a compiler directive; one that can change what
// the compiler reads is refused. "{$I+}" is a switch, "{$I name}" an included file.
void SourceLexer::ReadDirective(char c) {
    if (directive_ == Directive::Maybe) {
        directive_ = c == '$' ? Directive::Word : Directive::None;
        return;
    }
    if (IsAsciiLetter(c) && directiveWord_.size() < 8) {
        directiveWord_ += static_cast<char>(c & ~0x20);
        return;
    }
    directive_ = Directive::None;
    if (c == '+' || c == '-' || !IsListed(syntax_.refusedDirectives, directiveWord_)) return;
    FailAt(commentAt_, "the compiler directive " + Quoted("$" + directiveWord_) +
                           " is not read: it can change what the compiler reads");
}

// C's "#if 0 ... #endif" chooses the text the compiler reads, which is refused where it
// stands, as Pascal's "{$IFDEF}" is: a "#" first on its line (comments and blanks aside),
// then the directive's word, blanks between them allowed.
void SourceLexer::WatchPreprocessor(char c, const TextPosition& where) {
    if (c == '\n') {
        if (hash_ == Hash::Word) CheckPreprocessorWord();
        hash_ = Hash::LineStart;
        return;
    }
    switch (hash_) {
        case Hash::LineStart:
            if (c == '#') {
                hash_ = Hash::AfterHash;
                hashAt_ = where;
                hashWord_.clear();
            } else if (!IsBlank(c)) {
                hash_ = Hash::Other;
            }
            return;
        case Hash::AfterHash:
            if (IsAsciiLetter(c)) {
                hash_ = Hash::Word;
                hashWord_ += Lower(c);
            } else if (!IsBlank(c)) {
                hash_ = Hash::Other;  // "# 1 \"file\"", as the preprocessor marks lines
            }
            return;
        case Hash::Word:
            if (IsWordCharacter(c)) {
                if (hashWord_.size() < 8) hashWord_ += Lower(c);
                return;
            }
            CheckPreprocessorWord();
            hash_ = Hash::Other;
            return;
        case Hash::Other:
            return;
    }
}

void SourceLexer::CheckPreprocessorWord() const {
    if (IsListed(syntax_.conditionalDirectives, hashWord_))
        FailAt(hashAt_, "the preprocessor directive " + Quoted("#" + hashWord_) +
                            " is not read: it can change what the compiler reads");
}

// Java reads "\u0041" as "A" before it finds comments and strings: "// \u000a 1," ends the
// comment. An odd run of "\" before a "u" begins such an escape.
void SourceLexer::ReadUnicodeEscape(char c, const TextPosition& where) {
    if (c == 'u' && oddBackslashes_)
        FailAt(backslashAt_,
               "the Unicode escape \"\\u\" is not read: Java reads it before "
               "comments and strings, so it may stand for any character");
    if (c == '\\') {
        oddBackslashes_ = !oddBackslashes_;
        backslashAt_ = where;
    } else {
        oddBackslashes_ = false;
    }
}

void SourceLexer::ReadString(char c) {
    if (mode_ == Mode::StringEscape) {
        mode_ = Mode::String;
    } else if (c == quote_) {
        mode_ = Mode::Code;
    } else if (c == '\\' && syntax_.backslashEscapes && !IsOneOf(quote_, syntax_.rawQuotes)) {
        mode_ = Mode::StringEscape;
    }
}

}  // namespace tarnwell
