#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decode/decoded_text.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// Reads the bytes of one array out of source text of a language, as its compiler reads
// them: any text before the array, comments between the tokens, the language's integer
// literals (or Python's bytes literals, or C's string literals), and declarations after it.
// TextDecoder hands it the formats that are source code; its interface is TextDecoder's.
class SourceReader {
  public:
    // `prefix`: text that begins every item exactly (the C format's prefix), in the code
    // page and without leading blanks; `shownPrefix` is how messages quote it.
    SourceReader(const SourceSyntax& syntax, std::string prefix, std::string shownPrefix);

    std::size_t Decode(std::string_view text, std::uint8_t* bytes);
    std::size_t Finish(std::uint8_t* bytes);
    std::size_t BytesBeforeFault() const { return bytesBeforeFault_; }

  private:
    enum class State : std::uint8_t {
        Header,         // any text up to the array's opener
        Pending,        // a character that may begin a two-character comment opener
        LineComment,    // up to the line break
        BlockComment,   // up to its closer
        String,         // a string or character literal around the array
        StringEscape,   // the character after its "\"
        ItemStart,      // blanks, then an item, an opener before the first, or a closer
        Prefix,         // prefixMatched_ characters of the prefix read
        MissingPrefix,  // digits where the prefix should be, read for the message
        ValueStart,     // after a prefix, a cast or a sign: the number
        Cast,           // "(byte" read, up to the ")"
        Number,         // a number's characters
        BytesStart,     // the letters before a literal's quote
        BytesBody,      // a bytes or string literal's characters
        BytesEscape,    // the character after its "\"
        BytesHex,       // "\x" and its digits
        BytesOctal,     // "\" and octal digits
        AfterItem,      // blanks, then "," or a closer (or, Python, the next literal)
        Closing,        // the closers of the wrappers around the array
        AfterClose,     // C: blanks, then ";"
        Trailer,        // declarations after the array
    };

    const char* DecodeItems(const char* text, const char* end, std::uint8_t*& out);
    const char* DecodeBytesLiteral(const char* text, const char* end, std::uint8_t*& out);
    void Read(char c, const char* at, std::uint8_t*& out);
    void ReleaseSplice(std::uint8_t*& out);
    void Step(char c, const char* at, std::uint8_t*& out);
    void Token(char c, const char* at, std::uint8_t*& out);
    bool BeginsComment(char c, const char* at);
    bool EndsPendingComment(char c);
    void StartBlockComment(std::string_view closer, TextPosition where);

    void Header(char c, const char* at);
    void ItemStart(char c, const char* at);
    void Prefix(char c);
    void ValueStart(char c, const char* at);
    void AfterItem(char c, const char* at);
    void Trailer(char c, const char* at);

    void FlushHeldZero(std::uint8_t*& out);
    void Open(char opener);
    void Close();
    char Closer() const { return closers_[depth_ - 1]; }

    void BeginNumber(char c, const char* at);
    void AddToNumber(char c);
    std::uint8_t EndNumber() const;
    bool SuffixAllowed() const;
    std::string QuotedNumber() const;

    void BeginBytes(char c, const char* at, bool inHeader);
    bool LiteralOpensHere() const;
    void BeginLiteral(char quote, bool raw);
    bool PrefixRead(std::string_view letters) const;
    void BytesStart(char c, const char* at);
    void BytesBody(char c, const char* at, std::uint8_t*& out);
    void BytesEscape(char c, const char* at, std::uint8_t*& out);
    void EndOctalEscape(std::uint8_t*& out);
    void EndHexEscape(std::uint8_t*& out);

    TextPosition Where(const char* at) const;
    std::string ExpectedOpening() const;
    std::string ExpectedAfterItem() const;
    [[noreturn]] void Fail(TextPosition where, const std::string& what) const {
        FailAt(where, what);
    }

    const SourceSyntax& syntax_;
    std::string prefix_;
    std::string shownPrefix_;
    bool fastItems_;

    State state_ = State::Header;
    State resume_ = State::Header;  // where a comment, a string or a pending character returns
    char pending_ = 0;
    TextPosition pendingAt_;
    std::string_view commentCloser_;
    bool closerBegun_ = false;  // the first of a two-character closer just read
    TextPosition commentAt_;
    char quote_ = 0;
    TextPosition stringAt_;
    bool sawEquals_ = false;
    char tokenBeforeEquals_ = 0;
    bool afterWord_ = false;            // the header's last character was part of a word
    char lastToken_ = 0;                // the header's last character outside blanks and comments
    std::array<char, 8> lastTokens_{};  // the last few of them, the latest last
    bool namedArrayType_ = false;
    bool readArray_ = false;
    bool heldZero_ = false;              // the one item 0 of an array that may stand for no bytes
    std::array<char, 2> trailerTail_{};  // the trailer's last two characters but blanks

    std::array<char, 4> closers_{};  // the closers due, innermost last
    std::uint8_t depth_ = 0;
    bool bare_ = false;  // Python: literals without parentheses, up to the line's end
    bool itemsRead_ = false;
    std::size_t prefixMatched_ = 0;
    bool afterCast_ = false;
    std::size_t castNameLength_ = 0;
    bool castNameEnded_ = false;
    TextPosition itemStart_;

    // The number being read: its base (0 after a lone "0" that may begin a base prefix),
    // its value held at kTooLarge once past 255, its text for messages.
    unsigned base_ = 10;
    unsigned value_ = 0;
    unsigned digits_ = 0;
    bool negative_ = false;
    bool separatorLast_ = false;
    bool leadingZeros_ = false;
    bool malformed_ = false;
    std::array<char, 4> suffix_{};
    std::uint8_t suffixLength_ = 0;
    std::string numberText_;
    std::size_t numberLength_ = 0;

    // A "\" that may begin a line splice, and the CR after it: held until the next character.
    std::uint8_t spliceHeld_ = 0;
    TextPosition spliceAt_;

    // The literal being read.
    bool readingLiterals_ = false;  // the array is literals, not numbers
    bool bytesInHeader_ = false;
    char bytesLetters_[3] = {};
    std::uint8_t bytesLetterCount_ = 0;
    bool raw_ = false;
    unsigned escapeValue_ = 0;  // held at kTooLarge once past 255
    std::string escapeText_;    // its first characters, for messages
    std::size_t escapeLength_ = 0;
    TextPosition escapeAt_;

    TextCursor cursor_;
    std::size_t bytesBeforeFault_ = 0;
};

}  // namespace tarnwell
