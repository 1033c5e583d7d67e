#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/decode/array_header.h"
#include "core/decode/array_trailer.h"
#include "core/decode/item_prefix.h"
#include "core/decode/number_item.h"
#include "core/decode/source_lexer.h"
#include "core/decode/string_literal.h"
#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// Reads the bytes of one array out of source text of a language, as its compiler reads
// them: any text before the array, comments between the tokens, the language's integer
// literals (or Python's bytes literals, or C's string literals), and declarations after it.
// This is the array's structure: where it opens and closes, and what stands between its
// items. The lexer finds the code, and the items read themselves (NumberItem,
// StringLiteral); the quick path takes whole items as this program writes them.
class SourceReader {
  public:
    // Raises ConversionError where the prefix would make the text ambiguous.
    SourceReader(const SourceSyntax& syntax, ItemPrefix prefix);

    // The TextReader interface.
    std::size_t Decode(std::string_view text, std::uint8_t* bytes);
    std::size_t Finish(std::uint8_t* bytes);
    std::size_t BytesBeforeFault() const { return bytesBeforeFault_; }
    // The zeros that follow the bytes handed over, after Finish or a fault: an array
    // declared longer than its items is padded to its length ("d[4] = {1, 2}").
    std::uint64_t ZerosAfter() const { return zerosAfter_; }

    // The CodeReader interface, for the lexer.
    bool CommentMayBeginWith(char c) const;
    bool ReadCode(char c, const TextPosition& where);

  private:
    enum class State : std::uint8_t {
        Header,      // any text up to the array's opener
        ItemStart,   // blanks, then an item, an opener before the first, or a closer
        Prefix,      // the item's prefix
        Number,      // a number item
        Letters,     // the letters before a literal's quote
        Literal,     // a bytes or string literal's characters
        AfterItem,   // blanks, then "," or a closer (or, Python, the next literal)
        Closing,     // the closers of the wrappers around the array
        AfterArray,  // blanks, then what ends the statement
        AfterClose,  // C: blanks, then ";"
        Trailer,     // declarations after the array
    };

    const char* ReadQuickItems(const char* text, const char* end);
    const char* SkipBlanks(const char* text, const char* end, bool lineBreaks);

    void ReadHeader(char c, const TextPosition& where);
    void ReadItemStart(char c, const TextPosition& where);
    bool ReadNumber(char c, const TextPosition& where);
    void ReadLetters(char c, const TextPosition& where);
    void ReadAfterItem(char c, const TextPosition& where);
    bool ReadBetweenLiterals(char c, const TextPosition& where);
    void ReadClosing(char c, const TextPosition& where);
    void ReadAfterArray(char c, const TextPosition& where);
    void EndStatement();
    void ReadAfterClose(char c, const TextPosition& where);
    void ReadTrailer(char c, const TextPosition& where);
    // Raises where the text may not end in the state it is in.
    void EndInState(TextPosition end);

    void BeginPrefix(char c, const TextPosition& where);
    void ReadPrefix(char c);
    void BeginLetters(char c, const TextPosition& where, bool inHeader);
    void OpenLiteral(char quote, bool raw, TextPosition itemStart);
    void AddItem(std::uint8_t byte);
    void FlushHeldZero();
    void OpenFromHeader(char opener, const TextPosition& where);
    void TakePart(std::int64_t part, const TextPosition& where);
    void JoinPart(std::int64_t part, const TextPosition& where);
    void CheckJoin(const TextPosition& end) const;
    void Open(char opener);
    void Close(const TextPosition& where);
    void TakeDeclaredLength(const TextPosition& where);
    char Closer() const { return closers_[depth_ - 1]; }

    std::string ExpectedOpening() const;
    std::string ExpectedAfterItem() const;

    const SourceSyntax& syntax_;
    ItemPrefix prefix_;
    bool quickItems_;

    SourceLexer lexer_;
    ArrayHeader header_;
    ArrayTrailer trailer_;
    NumberItem number_;
    LiteralLetters letters_;
    StringLiteral literal_;

    State state_ = State::Header;
    std::array<char, 4> closers_{};  // the closers due, innermost last
    std::uint8_t depth_ = 0;
    TextPosition itemStart_;
    bool itemsRead_ = false;
    bool readingLiterals_ = false;  // the array is literals, not numbers
    bool lettersInHeader_ = false;  // the letters may yet be a name's
    bool bare_ = false;             // Python: literals without parentheses, to the line's end
    bool readArray_ = false;        // Java: an array has been read, of those that may follow
    bool heldZero_ = false;         // the one item 0 of an array that may stand for no bytes
    char wrapDue_ = 0;              // the opener that must follow ("[" in "new Uint8Array(")
    bool mayWrap_ = true;           // an opener may wrap the array in another
    bool lineBreakAfterArray_ = false;
    // Java: the arrays read, whether the first was not one of our form's parts, where it
    // opened, and the parts that BYTES joins.
    std::uint32_t partsRead_ = 0;
    bool loneArray_ = false;
    TextPosition arrayAt_;
    std::uint32_t partsJoined_ = 0;
    char passedOver_ = 0;  // the first opener passed over, at passedOverAt_
    TextPosition passedOverAt_;

    TextCursor cursor_;
    std::uint8_t* out_ = nullptr;       // where the next byte goes
    std::uint8_t* chunkOut_ = nullptr;  // where this chunk's bytes began
    std::uint64_t bytesBefore_ = 0;     // bytes handed over before this chunk's
    std::size_t bytesBeforeFault_ = 0;
    std::uint64_t zerosAfter_ = 0;
};

}  // namespace tarnwell
