// How source text is read.
//
// Decode hands every character that no quick path takes to the lexer, which joins line
// splices, skips comments and strings, and hands the code back to ReadCode; ReadCode does
// what the state says, and an item, once begun, reads itself. A chunk may end in any state.
// Quick paths, taken only where the lexer holds nothing back: where an item starts, whole
// items as this program writes them ("72, ", "0x48, "); in a literal, its plain characters
// and "\xHH" escapes; after an item, blanks and line breaks.
#include "core/decode/source_reader.h"

#include <cassert>
#include <optional>

#include "core/decode/quick_items.h"
#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"
#include "core/text/conversion_error.h"
#include "core/text/input_limit.h"

namespace tarnwell {

namespace {

constexpr char kPassedOver[] =
    "opens no array of bytes that is read (an array of another type, or one a call makes), "
    "and no other array follows";
constexpr char kTooLong[] = ": more than it holds, which the compiler refuses";
constexpr char kPartsInOrder[] = "the parts are read in the order BYTES joins them, from part0";

}  // namespace

SourceReader::SourceReader(const SourceSyntax& syntax, ItemPrefix prefix)
    : syntax_(syntax),
      prefix_(std::move(prefix)),
      // A prefix with a line break in it leaves the state machine to count lines.
      quickItems_(!syntax.bytesLiterals && prefix_.Text().find('\n') == std::string::npos),
      lexer_(syntax),
      header_(syntax),
      trailer_(syntax),
      number_(syntax),
      letters_(syntax),
      literal_(syntax) {
    prefix_.RefuseWhereItCloses(syntax_);
}

std::size_t SourceReader::Decode(std::string_view text, std::uint8_t* bytes) {
    out_ = bytes;
    chunkOut_ = bytes;
    cursor_.BeginChunk(text.data());
    const char* at = text.data();
    const char* const end = at + text.size();
    try {
        while (at < end) {
            if (lexer_.InCode()) {  // not in a comment or a string, nor after a held "\"
                if (state_ == State::ItemStart && quickItems_ && wrapDue_ == 0)
                    at = ReadQuickItems(at, end);
                else if (state_ == State::Literal)
                    at = literal_.ReadQuickly(at, end, out_, cursor_);
                else if (state_ == State::AfterItem)  // a line break may end Python's literals
                    at = SkipBlanks(at, end, !bare_ || syntax_.semicolonAfterClose);
                if (at == end) break;
            }
            lexer_.Read(*at, cursor_.At(at), *this);
            if (*at == '\n') cursor_.NewLine(at);
            ++at;
        }
    } catch (const ConversionError&) {
        FlushHeldZero();
        bytesBeforeFault_ = static_cast<std::size_t>(out_ - bytes);
        throw;
    }
    cursor_.EndChunk(text.size());
    bytesBefore_ += static_cast<std::uint64_t>(out_ - bytes);
    // An octal escape ends with the character after it, which may list a byte too.
    assert(static_cast<std::size_t>(out_ - bytes) <= text.size() + 1);
    return static_cast<std::size_t>(out_ - bytes);
}

std::size_t SourceReader::Finish(std::uint8_t* bytes) {
    bytesBeforeFault_ = 0;
    out_ = bytes;
    chunkOut_ = bytes;
    try {
        lexer_.Finish(*this);
        EndInState(cursor_.AtEnd());
    } catch (const ConversionError&) {
        FlushHeldZero();
        bytesBeforeFault_ = static_cast<std::size_t>(out_ - bytes);
        throw;
    }
    FlushHeldZero();
    return static_cast<std::size_t>(out_ - bytes);
}

// Items, and the blanks and line breaks between lines of them.
const char* SourceReader::ReadQuickItems(const char* text, const char* end) {
    const QuickSourceItems items{syntax_.hexPrefix, syntax_.negatives};
    while (true) {
        const char* const start = text;
        text = ReadSourceItems(prefix_.Text(), items, text, end, out_);
        if (text != start) itemsRead_ = true;
        const char* const next = SkipBlanks(text, end, true);
        if (next == text) return text;
        text = next;
    }
}

// Blanks, and line breaks where `lineBreaks`: where they only stand between tokens.
const char* SourceReader::SkipBlanks(const char* text, const char* end, bool lineBreaks) {
    for (; text < end; ++text) {
        if (*text == '\n') {
            if (!lineBreaks) break;
            cursor_.NewLine(text);
            lexer_.NewLine();
        } else if (!IsBlank(*text)) {
            break;
        }
    }
    return text;
}

bool SourceReader::CommentMayBeginWith(char c) const {
    switch (state_) {
        case State::ItemStart:
            // The prefix is matched exactly, even where it could begin a comment.
            return !prefix_.BeginsWith(c);
        case State::Header:
        case State::AfterItem:
        case State::Closing:
        case State::AfterArray:
        case State::AfterClose:
        case State::Trailer:
            return true;
        case State::Prefix:
        case State::Number:
        case State::Letters:
        case State::Literal:
            return false;
    }
    return false;
}

bool SourceReader::ReadCode(char c, const TextPosition& where) {
    switch (state_) {
        case State::Header:
            ReadHeader(c, where);
            break;
        case State::ItemStart:
            ReadItemStart(c, where);
            break;
        case State::Prefix:
            ReadPrefix(c);
            break;
        case State::Number:
            return ReadNumber(c, where);
        case State::Letters:
            ReadLetters(c, where);
            break;
        case State::Literal:
            if (!literal_.Read(c, where, out_)) state_ = State::AfterItem;
            break;
        case State::AfterItem:
            ReadAfterItem(c, where);
            break;
        case State::Closing:
            ReadClosing(c, where);
            break;
        case State::AfterArray:
            ReadAfterArray(c, where);
            break;
        case State::AfterClose:
            ReadAfterClose(c, where);
            break;
        case State::Trailer:
            ReadTrailer(c, where);
            break;
    }
    return false;
}

void SourceReader::ReadHeader(char c, const TextPosition& where) {
    switch (header_.Read(c)) {
        case ArrayHeader::Token::Other:
            return;
        case ArrayHeader::Token::String:
            lexer_.SkipString(c, where);
            return;
        case ArrayHeader::Token::Opener:
            OpenFromHeader(c, where);
            return;
        case ArrayHeader::Token::PartCall:
            JoinPart(header_.Part(), where);
            return;
        case ArrayHeader::Token::StaticBlock:
            FailAt(where, "a static initializer is not read: its code can change the arrays");
        case ArrayHeader::Token::InstanceBlock:
            FailAt(where, "an instance initializer is not read: its code can change the arrays");
        case ArrayHeader::Token::PassedOver:
            if (passedOver_ != 0) return;
            passedOver_ = c;
            passedOverAt_ = where;
            return;
        case ArrayHeader::Token::LiteralQuote:
            bare_ = true;
            trailer_.ArrayOpensAt(where, header_.AssignedName());
            OpenLiteral(c, false, where);
            return;
        case ArrayHeader::Token::LiteralLetter:
            trailer_.ArrayOpensAt(where, header_.AssignedName());
            BeginLetters(c, where, true);
            return;
    }
}

void SourceReader::ReadItemStart(char c, const TextPosition& where) {
    if (IsBlank(c)) return;
    if (prefix_.BeginsWith(c)) {
        BeginPrefix(c, where);
        return;
    }
    if (depth_ != 0 && c == Closer()) {
        Close(where);
        return;
    }
    if (wrapDue_ != 0) {  // "new Uint8Array(" takes an array of the items, not a length
        if (c != wrapDue_)
            FailAt(where, "expected " + QuotedCharacter(wrapDue_) + ", found " + Describe(c));
        wrapDue_ = 0;
        Open(c);
        return;
    }
    if (!itemsRead_ && mayWrap_ && IsOneOf(c, syntax_.openers) && depth_ < closers_.size()) {
        // C gives what inner braces hold to the array's first element alone ("d[] =
        // {{1, 2}}" is the one byte 1); std::array's are its member array's.
        if (syntax_.declaredLengths && !(depth_ == 1 && header_.LengthInTemplate()))
            FailAt(where, QuotedCharacter(c) +
                              " inside the array's braces is not read: C gives what it holds "
                              "to the array's first element alone");
        Open(c);
        return;
    }
    if (syntax_.bytesLiterals) {
        if (!letters_.BeginsWith(c))
            FailAt(where, "expected a bytes literal, found " + Describe(c));
        BeginLetters(c, where, false);
        return;
    }
    // C: "char data[] = { \"...\" };"
    if (syntax_.plainLiterals && IsOneOf(c, syntax_.literalQuotes) && !itemsRead_ && depth_ == 1) {
        OpenLiteral(c, false, where);
        return;
    }
    if (!prefix_.Empty()) {
        BeginPrefix(c, where);
        return;
    }
    state_ = State::Number;
    number_.Begin(c, where);
}

void SourceReader::BeginPrefix(char c, const TextPosition& where) {
    itemStart_ = where;
    prefix_.Begin(where);
    state_ = State::Prefix;
    ReadPrefix(c);
}

void SourceReader::ReadPrefix(char c) {
    if (!prefix_.Read(c)) return;
    number_.BeginAfterPrefix(itemStart_);
    state_ = State::Number;
}

bool SourceReader::ReadNumber(char c, const TextPosition& where) {
    const std::optional<std::uint8_t> byte = number_.Read(c, where);
    if (!byte) return false;
    AddItem(*byte);
    state_ = State::AfterItem;
    return true;  // `c` is read again, after the item
}

// C forbids an empty initialiser: our c-array form writes no bytes as the one item 0, and
// only the length declared after the array tells the two apart.
void SourceReader::AddItem(std::uint8_t byte) {
    if (syntax_.zeroItemWhenEmpty && byte == 0 && !itemsRead_ && depth_ == 1)
        heldZero_ = true;
    else
        *out_++ = byte;
}

void SourceReader::FlushHeldZero() {
    if (heldZero_) *out_++ = 0;
    heldZero_ = false;
}

void SourceReader::BeginLetters(char c, const TextPosition& where, bool inHeader) {
    lettersInHeader_ = inHeader;
    letters_.Begin(c, where);
    state_ = State::Letters;
}

void SourceReader::ReadLetters(char c, const TextPosition& where) {
    if (IsOneOf(c, syntax_.literalQuotes)) {
        if (letters_.Read()) {
            if (lettersInHeader_) bare_ = true;
            OpenLiteral(c, letters_.Raw(), letters_.Start());
            return;
        }
        if (syntax_.plainLiterals && (!lettersInHeader_ || header_.LiteralOpensHere()))
            letters_.FailNotRead();
    } else if (letters_.Add(c)) {
        return;
    }
    if (lettersInHeader_) {  // a name that begins with those letters
        state_ = State::Header;
        header_.AfterName();
        ReadHeader(c, where);
        return;
    }
    letters_.FailBefore(c);
}

void SourceReader::OpenLiteral(char quote, bool raw, TextPosition itemStart) {
    literal_.Open(quote, raw, itemStart);
    readingLiterals_ = true;
    state_ = State::Literal;
}

void SourceReader::ReadAfterItem(char c, const TextPosition& where) {
    if (c == ',') FlushHeldZero();
    if (IsBlank(c)) {
        if (bare_ && c == '\n' && !syntax_.semicolonAfterClose) state_ = State::Trailer;
        return;
    }
    if (depth_ != 0 && c == Closer()) {
        Close(where);
        return;
    }
    if (readingLiterals_) {
        if (ReadBetweenLiterals(c, where)) return;
    } else if (c == ',') {
        state_ = State::ItemStart;
        itemsRead_ = true;
        return;
    }
    FailAt(where, ExpectedAfterItem() + ", found " + Describe(c));
}

// After a literal: the next one, side by side, or what ends them.
bool SourceReader::ReadBetweenLiterals(char c, const TextPosition& where) {
    if (syntax_.plainLiterals && IsOneOf(c, syntax_.literalQuotes)) {
        OpenLiteral(c, false, where);
        return true;
    }
    if (letters_.BeginsWith(c)) {
        BeginLetters(c, where, false);
        return true;
    }
    if (bare_ && c == ';') {
        TakeDeclaredLength(where);
        state_ = State::Trailer;
        return true;
    }
    if (depth_ != 0 && c == ',' && syntax_.plainLiterals) {
        state_ = State::Closing;  // C: the literal is the only item
        return true;
    }
    return false;
}

void SourceReader::ReadClosing(char c, const TextPosition& where) {
    if (IsBlank(c)) return;
    if (c == Closer()) {
        Close(where);
        return;
    }
    FailAt(where, "expected " + QuotedCharacter(Closer()) + ", found " + Describe(c));
}

// What stands after the array and could change its value (an operator, a call, an index,
// a method) is refused; what ends the statement, or a line break before a word or a
// closing bracket (Go, JavaScript and Python end a statement there), is not.
void SourceReader::ReadAfterArray(char c, const TextPosition& where) {
    if (IsBlank(c)) {
        lineBreakAfterArray_ = lineBreakAfterArray_ || c == '\n';
        return;
    }
    if (c == ';') {
        EndStatement();
        return;
    }
    if (lineBreakAfterArray_ && (IsWordCharacter(c) || c == ')' || c == '}')) {
        EndStatement();
        ReadCode(c, where);
        return;
    }
    FailAt(where, Describe(c) + " after the array: only the array itself is read");
}

void SourceReader::EndStatement() {
    if (!syntax_.manyArrays) {
        state_ = State::Trailer;
        return;
    }
    readArray_ = true;
    state_ = State::Header;
    itemsRead_ = false;
    header_.AfterArray(';');
}

void SourceReader::ReadAfterClose(char c, const TextPosition& where) {
    if (IsBlank(c)) return;
    if (c == ';') {
        state_ = State::Trailer;
        return;
    }
    FailAt(where, "expected \";\" after " + QuotedCharacter(syntax_.closers[0]) + ", found " +
                      Describe(c));
}

void SourceReader::ReadTrailer(char c, const TextPosition& where) {
    switch (trailer_.Read(c, where)) {
        case ArrayTrailer::Token::Other:
            return;
        case ArrayTrailer::Token::String:
            lexer_.SkipString(c, where);
            return;
        case ArrayTrailer::Token::LengthOfZero:
            heldZero_ = false;  // the one item 0 stood for no bytes
            return;
    }
}

void SourceReader::OpenFromHeader(char opener, const TextPosition& where) {
    trailer_.ArrayOpensAt(where, header_.AssignedName());
    if (syntax_.manyArrays) TakePart(header_.Part(), where);
    wrapDue_ = header_.WrapDue();
    mayWrap_ = syntax_.arrayCalls.empty();
    Open(opener);
}

// Java: our form's parts, part0, part1, ..., are read in that order, as BYTES joins them;
// another array is the only one.
void SourceReader::TakePart(std::int64_t part, const TextPosition& where) {
    if (partsRead_ != 0 && (loneArray_ || part < 0))
        FailSecondArray(where, "found a second array", arrayAt_);
    if (part >= 0 && part != partsRead_)
        FailAt(where, "found part" + std::to_string(part) + " where part" +
                          std::to_string(partsRead_) + " is due: " + kPartsInOrder);
    if (partsRead_ == 0) {
        arrayAt_ = where;
        loneArray_ = part < 0;
    }
    ++partsRead_;
}

void SourceReader::JoinPart(std::int64_t part, const TextPosition& where) {
    if (part != partsJoined_)
        FailAt(where, "BYTES joins part" + std::to_string(part) + " where part" +
                          std::to_string(partsJoined_) + " is due: " + kPartsInOrder);
    ++partsJoined_;
}

void SourceReader::CheckJoin(const TextPosition& end) const {
    if (partsJoined_ != 0 && partsJoined_ != partsRead_)
        FailAt(end, "BYTES joins " + std::to_string(partsJoined_) + " of the " +
                        std::to_string(partsRead_) + " parts: " + kPartsInOrder);
}

void SourceReader::Open(char opener) {
    closers_[depth_++] = syntax_.closers[syntax_.openers.find(opener)];
    state_ = State::ItemStart;
}

void SourceReader::Close(const TextPosition& where) {
    if (--depth_ != 0) {
        state_ = State::Closing;
    } else {
        TakeDeclaredLength(where);
        state_ = syntax_.semicolonAfterClose ? State::AfterClose : State::AfterArray;
        lineBreakAfterArray_ = false;
    }
}

void SourceReader::EndInState(TextPosition end) {
    const std::string atEnd = std::string(", found ") + kEndOfText;
    if (lexer_.InCommentOrString()) {
        if (state_ == State::Header) FailAt(end, "expected " + ExpectedOpening() + atEnd);
        lexer_.FailNotClosed();
    }
    if (syntax_.manyArrays) CheckJoin(end);
    switch (state_) {
        case State::Header:
            if (syntax_.manyArrays && (readArray_ || header_.NamedArrayType())) return;
            if (passedOver_)
                FailAt(passedOverAt_, QuotedCharacter(passedOver_) + " " + kPassedOver);
            FailAt(end, "expected " + ExpectedOpening() + atEnd);
        case State::ItemStart:
            if (syntax_.bytesLiterals) FailAt(end, "expected a bytes literal" + atEnd);
            FailAt(end, "expected " + QuotedCharacter(Closer()) + atEnd);
        case State::Prefix:
            prefix_.FailAtEnd();
        case State::Number:
            *out_++ = number_.Finish(end);
            FailAt(end, ExpectedAfterItem() + atEnd);
        case State::Letters:
            if (lettersInHeader_) FailAt(end, "expected " + ExpectedOpening() + atEnd);
            letters_.FailAtEnd();
        case State::Literal:
            literal_.FailNotClosed();
        case State::AfterItem:
            if (bare_ && !syntax_.semicolonAfterClose) return;
            FailAt(end, ExpectedAfterItem() + atEnd);
        case State::Closing:
            FailAt(end, "expected " + QuotedCharacter(Closer()) + atEnd);
        case State::AfterClose:
            FailAt(end, "expected \";\" after " + QuotedCharacter(syntax_.closers[0]) + atEnd);
        case State::AfterArray:
            if (syntax_.manyArrays) readArray_ = true;
            return;
        case State::Trailer:
            return;
    }
}

// C and Go pad an array declared longer than its items with zeros; fewer is an error. The
// zeros are counted, not written: a few characters may declare gigabytes. No more of them
// are made than the largest input the program takes, as a text of a few bytes is no way to
// fill a disk.
void SourceReader::TakeDeclaredLength(const TextPosition& where) {
    if (header_.LengthUnread())
        FailAt(where,
               "the array's declared length is not in digits, and is not read: the compiler "
               "may pad the array to it with zeros");
    std::int64_t declared = header_.DeclaredLength();
    const std::int64_t element = header_.ElementLength();
    if (declared < 0 && element == 1) return;
    FlushHeldZero();  // with a length declared, the one item 0 is the byte 0
    const auto listed = static_cast<std::int64_t>(bytesBefore_) + (out_ - chunkOut_);
    // "d[][2] = {1, 2, 3}" holds two elements of two bytes.
    if (declared < 0) declared = (listed + element - 1) / element * element;
    // A string literal's terminating zero is no byte of the data, as in "x[] = \"abc\"".
    if (listed == declared || (readingLiterals_ && listed + 1 == declared)) return;
    const std::string declaredAs =
        "the array is declared as " + std::string(header_.LengthCapped() ? "at least " : "") +
        std::to_string(declared) + " bytes and lists " + std::to_string(listed);
    if (listed > declared) FailAt(where, declaredAs + kTooLong);
    if (static_cast<std::uint64_t>(declared) > kMaxInputSize)
        FailAt(where, declaredAs + ": zeros are added up to at most " +
                          std::to_string(kMaxInputSize) +
                          " bytes, the largest input this program takes");
    zerosAfter_ = static_cast<std::uint64_t>(declared - listed);
}

std::string SourceReader::ExpectedOpening() const {
    if (syntax_.bytesLiterals) return "a bytes literal";
    if (syntax_.plainLiterals)
        return QuotedCharacter(syntax_.openers.back()) + " or a " +
               std::string(syntax_.literalName);
    return QuotedCharacter(syntax_.openers.back());
}

std::string SourceReader::ExpectedAfterItem() const {
    if (readingLiterals_) {
        const std::string literal = "expected a " + std::string(syntax_.literalName) + " or ";
        if (depth_ != 0) return literal + QuotedCharacter(Closer());
        return literal + (syntax_.semicolonAfterClose ? "\";\"" : "a line break");
    }
    return "expected \",\" or " + QuotedCharacter(Closer()) + " after " + number_.Quoted();
}

}  // namespace tarnwell
