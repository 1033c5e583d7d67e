#include "core/decode/source_lexer.h"

#include "core/decode/syntax_words.h"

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
        StartBlockComment(s.blockClose, where);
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
        StartBlockComment(s.blockClose, pendingAt_);
        return true;
    }
    if (opens(s.otherBlockOpen)) {
        StartBlockComment(s.otherBlockClose, pendingAt_);
        return true;
    }
    return false;
}

void SourceLexer::StartBlockComment(std::string_view closer, const TextPosition& where) {
    mode_ = Mode::BlockComment;
    commentCloser_ = closer;
    closerBegun_ = false;
    commentAt_ = where;
}

void SourceLexer::ReadComment(char c) {
    if ((closerBegun_ && c == commentCloser_[1]) ||
        (commentCloser_.size() == 1 && c == commentCloser_[0])) {
        mode_ = Mode::Code;
        return;
    }
    closerBegun_ = commentCloser_.size() == 2 && c == commentCloser_[0];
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
