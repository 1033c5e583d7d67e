#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// What the lexer hands the code it finds to: the structure's reader, which says where a
// comment may begin (not inside a token) and reads each character of code. ReadCode
// returns true where the character ended a token and is to be read again, as the start of
// what follows (a comment, perhaps).
template <typename Reader>
concept CodeReader = requires(Reader& reader, const Reader& held, char c,
                              const TextPosition& where) {
    { held.CommentMayBeginWith(c) } -> std::same_as<bool>;
    { reader.ReadCode(c, where) } -> std::same_as<bool>;
};

// Tells code from what is not code in source text, a character at a time and across
// chunks: it joins lines at their splices (C: a "\" at a line's end, before anything else,
// even inside a token), skips comments, and skips the strings that the structure's reader
// finds around the array. The rest it hands on as code.
class SourceLexer {
  public:
    explicit SourceLexer(const SourceSyntax& syntax) : syntax_(syntax) {}

    // Whether nothing is held back and the text is code: the quick paths may read on.
    bool InCode() const { return mode_ == Mode::Code && splice_ == Splice::None; }
    // Whether the text is inside a block comment or a string, which must be closed.
    bool InCommentOrString() const {
        return mode_ == Mode::BlockComment || mode_ == Mode::String || mode_ == Mode::StringEscape;
    }

    // A line break that the structure's reader skipped itself: a "#" may begin a directive.
    void NewLine() { hash_ = Hash::LineStart; }

    // Skips the string that opens with `quote` at `where`.
    void SkipString(char quote, const TextPosition& where);

    template <CodeReader Code>
    void Read(char c, const TextPosition& where, Code& code);
    // The text ends: what was held back is read, and a line comment ends.
    template <CodeReader Code>
    void Finish(Code& code);
    // Raises: the text ended inside a comment or a string.
    [[noreturn]] void FailNotClosed() const;

  private:
    enum class Mode : std::uint8_t {
        Code,
        Pending,       // a character that may begin a two-character comment opener
        LineComment,   // up to the line break
        BlockComment,  // up to its closer
        String,        // a string or character literal around the array
        StringEscape,  // the character after its "\"
    };
    // A "\" that may begin a line splice, and the CR after it: held until the next character.
    enum class Splice : std::uint8_t { None, Backslash, BackslashCr };

    // Held characters are handed on with copies of their places, which the lexer may reuse.
    template <CodeReader Code>
    void Lex(char c, const TextPosition& where, Code& code);
    template <CodeReader Code>
    void Step(char c, const TextPosition& where, Code& code);
    template <CodeReader Code>
    void Hand(char c, const TextPosition& where, Code& code);

    bool BeginsComment(char c, const TextPosition& where);
    bool EndsPendingComment(char c);
    void StartBlockComment(std::string_view opener, std::string_view closer,
                           const TextPosition& where);
    void ReadComment(char c, const TextPosition& where);
    bool ReadNesting(char c, const TextPosition& where);
    void ReadDirective(char c);
    void ReadUnicodeEscape(char c, const TextPosition& where);
    void WatchPreprocessor(char c, const TextPosition& where);
    void CheckPreprocessorWord() const;
    void ReadString(char c);

    const SourceSyntax& syntax_;
    Mode mode_ = Mode::Code;
    Splice splice_ = Splice::None;
    TextPosition spliceAt_;
    char pending_ = 0;
    TextPosition pendingAt_;
    std::string_view commentOpener_;
    std::string_view commentCloser_;
    bool closerBegun_ = false;  // the first of a two-character closer just read
    bool openerBegun_ = false;  // the same of an opener, where comments nest
    std::uint32_t nested_ = 0;  // comments open inside the outermost one
    // Pascal: the comment's first characters, "$" and the directive's word, upper case.
    enum class Directive : std::uint8_t { Maybe, Word, None } directive_ = Directive::None;
    std::string directiveWord_;
    // C: where a preprocessor directive may begin, and its word, lower case.
    enum class Hash : std::uint8_t { LineStart, Other, AfterHash, Word } hash_ = Hash::LineStart;
    std::string hashWord_;
    TextPosition hashAt_;
    bool oddBackslashes_ = false;  // Java: the last characters were an odd run of "\"
    TextPosition backslashAt_;
    TextPosition commentAt_;
    char quote_ = 0;
    TextPosition stringAt_;
};

// C's second phase of translation: a "\" before a line break joins the lines, wherever it
// stands. A lone CR ends a line too, as GCC reads it.
template <CodeReader Code>
void SourceLexer::Read(char c, const TextPosition& where, Code& code) {
    if (syntax_.unicodeEscapesFirst) ReadUnicodeEscape(c, where);
    if (syntax_.lineSplices) {
        if (splice_ == Splice::Backslash && c == '\r') {
            splice_ = Splice::BackslashCr;
            return;
        }
        if (splice_ != Splice::None) {
            const bool joined = c == '\n' || splice_ == Splice::BackslashCr;
            splice_ = Splice::None;
            if (!joined) Lex('\\', TextPosition(spliceAt_), code);  // the "\" began no splice
            if (c == '\n') return;
        }
        if (c == '\\') {
            splice_ = Splice::Backslash;
            spliceAt_ = where;
            return;
        }
    }
    Lex(c, where, code);
}

template <CodeReader Code>
void SourceLexer::Finish(Code& code) {
    if (splice_ == Splice::Backslash) {
        splice_ = Splice::None;
        Lex('\\', TextPosition(spliceAt_), code);
    }
    splice_ = Splice::None;
    if (mode_ == Mode::Pending) {
        mode_ = Mode::Code;
        Hand(pending_, TextPosition(pendingAt_), code);
    }
    if (mode_ == Mode::LineComment) mode_ = Mode::Code;
    if (hash_ == Hash::Word) CheckPreprocessorWord();
}

template <CodeReader Code>
void SourceLexer::Lex(char c, const TextPosition& where, Code& code) {
    switch (mode_) {
        case Mode::Code:
            Step(c, where, code);
            return;
        case Mode::Pending:
            if (EndsPendingComment(c)) return;
            // The pending character was a token of its own.
            mode_ = Mode::Code;
            Hand(pending_, TextPosition(pendingAt_), code);
            Lex(c, where, code);
            return;
        case Mode::LineComment:
            if (c != '\n') return;
            mode_ = Mode::Code;
            Step(c, where, code);  // the line break may end Python's literals
            return;
        case Mode::BlockComment:
            ReadComment(c, where);
            return;
        case Mode::String:
        case Mode::StringEscape:
            ReadString(c);
            return;
    }
}

// A character of code, where it may begin a comment.
template <CodeReader Code>
void SourceLexer::Step(char c, const TextPosition& where, Code& code) {
    if (code.CommentMayBeginWith(c) && BeginsComment(c, where)) return;
    Hand(c, where, code);
}

template <CodeReader Code>
void SourceLexer::Hand(char c, const TextPosition& where, Code& code) {
    if (!syntax_.conditionalDirectives.empty()) WatchPreprocessor(c, where);
    while (code.ReadCode(c, where))
        if (code.CommentMayBeginWith(c) && BeginsComment(c, where)) return;
}

}  // namespace tarnwell
