// How source text is read.
//
// One state machine reads a character at a time (Step) and knows every rule and message; a
// chunk may end in any state. Between tokens, Step first looks for a comment (a character
// that may begin a two-character opener waits in Pending for the next one), then hands the
// character to Token, which does what the state says. Where an item starts, DecodeItems
// takes whole items while they are as this program writes them ("72, ", "0x48, ") and
// leaves everything else to the state machine. In C, a "\" at the end of a line joins it to
// the next before anything else (Read), so a line splice may stand anywhere, even inside a
// token.
#include "core/decode/source_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "core/text/conversion_error.h"

namespace tarnwell {

namespace {

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Stands for the "\" a possible line splice held back, which may have come in an earlier
// chunk: Where finds its place in spliceAt_.
constexpr char kHeldBackslash = '\\';

// Whether C's hexadecimal escape ends where `next` is, after any line splices: at anything
// but a hexadecimal digit or a "\" that may begin a splice. False where the chunk ends too
// soon to tell.
bool HexEscapeEndsAt(const char* next, const char* end) {
    while (end - next >= 2 && next[0] == '\\' && next[1] == '\n') next += 2;
    if (end - next < 2) return false;
    return DigitValue(next[0]) > 15 && (next[0] != '\\' || next[1] != '\r');
}

std::string QuotedCharacter(char c) { return Quoted(std::string(1, c)); }

}  // namespace

SourceReader::SourceReader(const SourceSyntax& syntax, std::string prefix, std::string shownPrefix)
    : syntax_(syntax),
      prefix_(std::move(prefix)),
      shownPrefix_(std::move(shownPrefix)),
      // A prefix with a line break in it leaves the state machine to count lines.
      fastItems_(!syntax.bytesLiterals && prefix_.find('\n') == std::string::npos) {
    // Every item must begin with the whole prefix, so it reads back unambiguously but where
    // an item may begin or the array end: there a closer decides between them.
    if (!prefix_.empty() && IsOneOf(prefix_.front(), syntax_.closers))
        throw ConversionError("a " + std::string(syntax_.language) + " array with the prefix " +
                              shownPrefix_ + " cannot be read back: a " +
                              QuotedCharacter(prefix_.front()) +
                              " where an item begins closes the array.");
}

std::size_t SourceReader::Decode(std::string_view text, std::uint8_t* bytes) {
    std::uint8_t* out = bytes;
    cursor_.BeginChunk(text.data());
    const char* at = text.data();
    const char* const end = at + text.size();
    try {
        while (at < end) {
            if (spliceHeld_ != 0) {
                // A held "\" comes before the character at `at`: no fast path.
            } else if (state_ == State::ItemStart && fastItems_) {
                at = DecodeItems(at, end, out);
                if (at == end) break;
                // The blanks and line breaks between lines of items, quickly.
                if (*at == ' ' || *at == '\n') {
                    if (*at == '\n') cursor_.NewLine(at);
                    ++at;
                    continue;
                }
            } else if (state_ == State::BytesBody && !raw_) {
                at = DecodeBytesLiteral(at, end, out);
                if (at == end) break;
            } else if (state_ == State::BytesHex && syntax_.hexEscapeTakesEveryDigit &&
                       escapeText_.size() > 2 && HexEscapeEndsAt(at, end)) {
                // Back to the fast path after an escape the state machine began.
                EndHexEscape(out);
                continue;
            }
            Read(*at, at, out);
            if (*at == '\n') cursor_.NewLine(at);
            ++at;
        }
    } catch (const ConversionError&) {
        FlushHeldZero(out);
        bytesBeforeFault_ = static_cast<std::size_t>(out - bytes);
        throw;
    }
    cursor_.EndChunk(text.size());
    // An octal escape ends with the character after it, which may list a byte too.
    assert(static_cast<std::size_t>(out - bytes) <= text.size() + 1);
    return static_cast<std::size_t>(out - bytes);
}

// Items as this program writes them: the prefix, one to three decimal digits without a
// leading zero or "0x" and two hexadecimal digits (in Java perhaps after a "-"), then ","
// and perhaps a blank.
const char* SourceReader::DecodeItems(const char* text, const char* end, std::uint8_t*& out) {
    // Locals, since a store of a byte may alias any member.
    const std::size_t prefixLength = prefix_.size();
    const char* const prefix = prefix_.data();
    const bool hexPrefix = syntax_.hexPrefix;
    const bool negatives = syntax_.negatives;
    std::uint8_t* bytes = out;
    const char* const start = text;
    // The longest item: the prefix, "-0x41" and ", ".
    while (static_cast<std::size_t>(end - text) >= prefixLength + 7) {
        const char* at = text;
        if (prefixLength != 0 && std::memcmp(at, prefix, prefixLength) != 0) break;
        at += prefixLength;
        unsigned value = static_cast<unsigned char>(at[0] - '0');
        if (value > 9) [[unlikely]] {
            if (*at != '-' || !negatives) break;
            if (at[1] != '0' || (at[2] | 0x20) != 'x') break;
            const std::uint8_t high = DigitValue(at[3]);
            const std::uint8_t low = DigitValue(at[4]);
            const unsigned magnitude = static_cast<unsigned>(high << 4 | low);
            if ((high | low) > 15 || magnitude == 0 || magnitude > 128 || at[5] != ',') break;
            at += at[6] == ' ' ? 7 : 6;
            *bytes++ = static_cast<std::uint8_t>(256 - magnitude);
            text = at;
            continue;
        }
        if (value == 0 && (at[1] | 0x20) == 'x' && hexPrefix) {
            const std::uint8_t high = DigitValue(at[2]);
            const std::uint8_t low = DigitValue(at[3]);
            if ((high | low) > 15) break;
            value = static_cast<unsigned>(high << 4 | low);
            at += 4;
        } else {
            unsigned digit = static_cast<unsigned char>(at[1] - '0');
            if (digit <= 9) {
                if (value == 0) break;  // octal, or a leading zero
                value = value * 10 + digit;
                digit = static_cast<unsigned char>(at[2] - '0');
                if (digit <= 9) {
                    value = value * 10 + digit;
                    if (value > 255) break;
                    ++at;
                }
                ++at;
            }
            ++at;
        }
        if (*at != ',') break;
        ++at;
        if (*at == ' ') ++at;
        *bytes++ = static_cast<std::uint8_t>(value);
        text = at;
    }
    out = bytes;
    if (text != start) itemsRead_ = true;
    return text;
}

// A literal's printable characters, "\xHH" escapes and (C) line splices with LF; the rest,
// escapes included, is left to the state machine.
const char* SourceReader::DecodeBytesLiteral(const char* text, const char* end,
                                             std::uint8_t*& out) {
    std::uint8_t* bytes = out;  // a local, since a store of a byte may alias any member
    const char quote = quote_;
    const bool splices = syntax_.lineSplices;
    const bool everyDigit = syntax_.hexEscapeTakesEveryDigit;
    while (text < end) {
        const char c = *text;
        if (c == '\\') {
            if (splices && end - text >= 2 && text[1] == '\n') {
                cursor_.NewLine(text + 1);
                text += 2;
                continue;
            }
            if (end - text < 4 || text[1] != 'x') break;
            const std::uint8_t high = DigitValue(text[2]);
            const std::uint8_t low = DigitValue(text[3]);
            if ((high | low) > 15) break;
            if (everyDigit && !HexEscapeEndsAt(text + 4, end)) break;
            *bytes++ = static_cast<std::uint8_t>(high << 4 | low);
            text += 4;
            continue;
        }
        if (c == quote || c == '\n' || c == '\r' || static_cast<unsigned char>(c) >= 0x80) break;
        *bytes++ = static_cast<std::uint8_t>(c);
        ++text;
    }
    out = bytes;
    return text;
}

// C's second phase of translation: a "\" before a line break joins the lines, wherever it
// stands. A lone CR ends a line too, as GCC reads it.
void SourceReader::Read(char c, const char* at, std::uint8_t*& out) {
    if (syntax_.lineSplices) {
        if (spliceHeld_ == 1 && c == '\r') {
            spliceHeld_ = 2;
            return;
        }
        if (spliceHeld_ != 0) {
            const bool joined = c == '\n' || spliceHeld_ == 2;
            if (!joined) ReleaseSplice(out);
            spliceHeld_ = 0;
            if (c == '\n') return;
        }
        if (c == '\\') {
            spliceHeld_ = 1;
            spliceAt_ = Where(at);
            return;
        }
    }
    Step(c, at, out);
}

// The held "\" began no splice: it is read now, before the character after it.
void SourceReader::ReleaseSplice(std::uint8_t*& out) {
    spliceHeld_ = 0;
    Step('\\', &kHeldBackslash, out);
}

TextPosition SourceReader::Where(const char* at) const {
    if (at == nullptr) return pendingAt_;
    if (at == &kHeldBackslash) return spliceAt_;
    return cursor_.At(at);
}

void SourceReader::Step(char c, const char* at, std::uint8_t*& out) {
    switch (state_) {
        case State::ItemStart:
            // The prefix is matched exactly, even where it could begin a comment.
            if (!prefix_.empty() && c == prefix_[0]) break;
            [[fallthrough]];
        case State::Header:
        case State::AfterItem:
        case State::Closing:
        case State::AfterClose:
        case State::Trailer:
            if (BeginsComment(c, at)) return;
            break;
        default:
            break;
    }
    Token(c, at, out);
}

bool SourceReader::BeginsComment(char c, const char* at) {
    const auto& s = syntax_;
    if (s.lineComment.size() == 1 && c == s.lineComment[0]) {
        resume_ = state_;
        state_ = State::LineComment;
        return true;
    }
    if (s.blockOpen.size() == 1 && c == s.blockOpen[0]) {
        resume_ = state_;
        StartBlockComment(s.blockClose, Where(at));
        return true;
    }
    if ((s.lineComment.size() == 2 && c == s.lineComment[0]) ||
        (s.blockOpen.size() == 2 && c == s.blockOpen[0]) ||
        (s.otherBlockOpen.size() == 2 && c == s.otherBlockOpen[0])) {
        resume_ = state_;
        state_ = State::Pending;
        pending_ = c;
        pendingAt_ = Where(at);
        return true;
    }
    return false;
}

// The character after a pending one: does the pair open a comment?
bool SourceReader::EndsPendingComment(char c) {
    const auto& s = syntax_;
    const auto opens = [&](std::string_view opener) {
        return opener.size() == 2 && opener[0] == pending_ && opener[1] == c;
    };
    if (opens(s.lineComment)) {
        state_ = State::LineComment;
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

void SourceReader::StartBlockComment(std::string_view closer, TextPosition where) {
    state_ = State::BlockComment;
    commentCloser_ = closer;
    closerBegun_ = false;
    commentAt_ = where;
}

void SourceReader::Token(char c, const char* at, std::uint8_t*& out) {
    switch (state_) {
        case State::Header:
            Header(c, at);
            return;
        case State::Pending:
            if (EndsPendingComment(c)) return;
            // The pending character was a token of its own.
            state_ = resume_;
            Token(pending_, nullptr, out);
            Step(c, at, out);
            return;
        case State::LineComment:
            if (c == '\n') {
                state_ = resume_;
                Step(c, at, out);  // the line break may end Python's literals
            }
            return;
        case State::BlockComment:
            if (closerBegun_ && c == commentCloser_[1]) {
                state_ = resume_;
                return;
            }
            if (commentCloser_.size() == 1 && c == commentCloser_[0]) {
                state_ = resume_;
                return;
            }
            closerBegun_ = commentCloser_.size() == 2 && c == commentCloser_[0];
            return;
        case State::String:
            if (c == quote_)
                state_ = resume_;
            else if (c == '\\' && syntax_.backslashEscapes && quote_ != '`')
                state_ = State::StringEscape;
            return;
        case State::StringEscape:
            state_ = State::String;
            return;
        case State::ItemStart:
            ItemStart(c, at);
            return;
        case State::Prefix:
            Prefix(c);
            return;
        case State::MissingPrefix:
            if (IsWordCharacter(c)) {
                if (numberText_.size() < kQuotedNumberLength) numberText_ += c;
                ++numberLength_;
                return;
            }
            Fail(itemStart_, "the prefix " + shownPrefix_ + " is missing before " + QuotedNumber());
        case State::ValueStart:
            ValueStart(c, at);
            return;
        case State::Cast:
            // One name, with blanks around it.
            if (IsBlank(c)) {
                castNameEnded_ = castNameLength_ != 0;
                return;
            }
            if (IsWordCharacter(c) && !castNameEnded_) {
                ++castNameLength_;
                return;
            }
            if (c == ')' && castNameLength_ != 0) {
                state_ = State::ValueStart;
                afterCast_ = true;
                return;
            }
            Fail(Where(at), "expected \")\" to end the cast, found " + Describe(c));
        case State::Number:
            if (IsWordCharacter(c) || (c == syntax_.digitSeparator && c != '\0')) {
                AddToNumber(c);
                return;
            }
            {
                const std::uint8_t byte = EndNumber();
                if (syntax_.zeroItemWhenEmpty && byte == 0 && !itemsRead_ && depth_ == 1)
                    heldZero_ = true;
                else
                    *out++ = byte;
                state_ = State::AfterItem;
                Step(c, at, out);
                return;
            }
        case State::BytesStart:
            BytesStart(c, at);
            return;
        case State::BytesBody:
            BytesBody(c, at, out);
            return;
        case State::BytesEscape:
            BytesEscape(c, at, out);
            return;
        case State::BytesHex: {
            const std::uint8_t digit = DigitValue(c);
            if (syntax_.hexEscapeTakesEveryDigit && escapeText_.size() > 2 && digit > 15) {
                EndHexEscape(out);
                BytesBody(c, at, out);
                return;
            }
            if (digit > 15) Fail(Where(at), "expected a hexadecimal digit, found " + Describe(c));
            if (syntax_.hexEscapeTakesEveryDigit) {
                escapeValue_ = std::min(escapeValue_ * 16 + digit, kTooLarge);
                if (escapeText_.size() < kQuotedNumberLength) escapeText_ += c;
                ++escapeLength_;
                return;
            }
            escapeValue_ = escapeValue_ * 16 + digit;
            if (escapeText_.size() == 3) {
                *out++ = static_cast<std::uint8_t>(escapeValue_);
                state_ = State::BytesBody;
            } else {
                escapeText_ += c;
            }
            return;
        }
        case State::BytesOctal:
            if (c >= '0' && c <= '7') {
                escapeValue_ = escapeValue_ * 8 + static_cast<unsigned>(c - '0');
                escapeText_ += c;
                if (escapeText_.size() == 4) EndOctalEscape(out);
                return;
            }
            EndOctalEscape(out);
            BytesBody(c, at, out);
            return;
        case State::AfterItem:
            if (c == ',') FlushHeldZero(out);
            AfterItem(c, at);
            return;
        case State::Closing:
            if (IsBlank(c)) return;
            if (c == Closer()) {
                Close();
                return;
            }
            Fail(Where(at), "expected " + QuotedCharacter(Closer()) + ", found " + Describe(c));
        case State::AfterClose:
            if (IsBlank(c)) return;
            if (c == ';') {
                state_ = State::Trailer;
                return;
            }
            Fail(Where(at), "expected \";\" after " + QuotedCharacter(syntax_.closers[0]) +
                                ", found " + Describe(c));
        case State::Trailer:
            Trailer(c, at);
            return;
    }
}

void SourceReader::Header(char c, const char* at) {
    const bool afterWord = afterWord_;
    afterWord_ = IsWordCharacter(c);
    const char lastToken = lastToken_;
    if (!IsBlank(c)) {
        lastToken_ = c;
        if (!syntax_.arrayType.empty()) {
            std::copy(lastTokens_.begin() + 1, lastTokens_.end(), lastTokens_.begin());
            lastTokens_.back() = c;
            const std::string_view type = syntax_.arrayType;
            if (std::string_view(lastTokens_.data(), lastTokens_.size()).ends_with(type))
                namedArrayType_ = true;
        }
    }
    if (IsOneOf(c, syntax_.literalQuotes) && LiteralOpensHere()) {
        itemStart_ = Where(at);
        bare_ = true;
        BeginLiteral(c, false);
        return;
    }
    if (IsOneOf(c, syntax_.quotes)) {
        resume_ = State::Header;
        state_ = State::String;
        quote_ = c;
        return;
    }
    if (c == '=') {
        sawEquals_ = true;
        tokenBeforeEquals_ = lastToken;
    } else if (c == ';') {
        sawEquals_ = false;
    } else if (IsOneOf(c, syntax_.openers) && (sawEquals_ || !syntax_.opensAfterEquals ||
                                               IsOneOf(lastToken, syntax_.opensAfter))) {
        Open(c);
    } else if (sawEquals_ && !afterWord && IsOneOf(c, syntax_.literalLetters) &&
               (syntax_.bytesLiterals || LiteralOpensHere())) {
        BeginBytes(c, at, true);
    }
}

bool SourceReader::LiteralOpensHere() const {
    return syntax_.plainLiterals && sawEquals_ && depth_ == 0 &&
           IsOneOf(tokenBeforeEquals_, syntax_.literalOpensAfter);
}

void SourceReader::Open(char opener) {
    closers_[depth_++] = syntax_.closers[syntax_.openers.find(opener)];
    state_ = State::ItemStart;
}

void SourceReader::Close() {
    if (--depth_ != 0) {
        state_ = State::Closing;
    } else if (syntax_.manyArrays) {
        readArray_ = true;
        state_ = State::Header;
        sawEquals_ = false;
        itemsRead_ = false;
        lastToken_ = syntax_.closers[0];
    } else {
        state_ = syntax_.semicolonAfterClose ? State::AfterClose : State::Trailer;
    }
}

void SourceReader::FlushHeldZero(std::uint8_t*& out) {
    if (heldZero_) *out++ = 0;
    heldZero_ = false;
}

void SourceReader::ItemStart(char c, const char* at) {
    if (IsBlank(c)) return;
    if (!prefix_.empty() && c == prefix_[0]) {
        itemStart_ = Where(at);
        prefixMatched_ = 0;
        state_ = State::Prefix;
        Prefix(c);
        return;
    }
    if (depth_ != 0 && c == Closer()) {
        Close();
        return;
    }
    if (!itemsRead_ && IsOneOf(c, syntax_.openers) && depth_ < closers_.size()) {
        Open(c);
        return;
    }
    if (syntax_.bytesLiterals) {
        if (!IsOneOf(c, syntax_.literalLetters))
            Fail(Where(at), "expected a bytes literal, found " + Describe(c));
        BeginBytes(c, at, false);
        return;
    }
    itemStart_ = Where(at);
    // C: "char data[] = { \"...\" };"
    if (syntax_.plainLiterals && IsOneOf(c, syntax_.literalQuotes) && !itemsRead_ && depth_ == 1) {
        BeginLiteral(c, false);
        return;
    }
    if (!prefix_.empty()) {
        state_ = State::Prefix;
        prefixMatched_ = 0;
        Prefix(c);
        return;
    }
    afterCast_ = false;
    negative_ = false;
    if (syntax_.casts && c == '(') {
        state_ = State::Cast;
        castNameLength_ = 0;
        castNameEnded_ = false;
        return;
    }
    state_ = State::ValueStart;
    ValueStart(c, at);
}

void SourceReader::Prefix(char c) {
    if (c == prefix_[prefixMatched_]) {
        if (++prefixMatched_ == prefix_.size()) {
            afterCast_ = false;
            negative_ = false;
            state_ = State::ValueStart;
        }
        return;
    }
    if (prefixMatched_ == 0 && IsDecimalDigit(c)) {
        // Digits without their prefix: read them for the message.
        state_ = State::MissingPrefix;
        numberText_.assign(1, c);
        numberLength_ = 1;
        return;
    }
    Fail(itemStart_, "expected the prefix " + shownPrefix_ + ", found " +
                         Quoted(ShowText(prefix_.substr(0, prefixMatched_)) + ShowCharacter(c)));
}

void SourceReader::ValueStart(char c, const char* at) {
    if (IsBlank(c) && (afterCast_ || negative_)) return;
    if (c == '-' && syntax_.negatives && !negative_) {
        negative_ = true;
        return;
    }
    if (IsDecimalDigit(c) || (c != '\0' && IsOneOf(c, syntax_.hexSign)) ||
        (c != '\0' && IsOneOf(c, syntax_.octalSign)) ||
        (c != '\0' && IsOneOf(c, syntax_.binarySign))) {
        BeginNumber(c, at);
        return;
    }
    Fail(Where(at), "expected a number, found " + Describe(c));
}

void SourceReader::AfterItem(char c, const char* at) {
    if (IsBlank(c)) {
        if (bare_ && c == '\n' && !syntax_.semicolonAfterClose) state_ = State::Trailer;
        return;
    }
    if (depth_ != 0 && c == Closer()) {
        Close();
        return;
    }
    if (readingLiterals_) {
        if (syntax_.plainLiterals && IsOneOf(c, syntax_.literalQuotes)) {
            itemStart_ = Where(at);
            BeginLiteral(c, false);
            return;
        }
        if (IsOneOf(c, syntax_.literalLetters)) {
            BeginBytes(c, at, false);
            return;
        }
        if (bare_ && c == ';') {
            state_ = State::Trailer;
            return;
        }
        if (depth_ != 0 && c == ',' && syntax_.plainLiterals) {
            state_ = State::Closing;  // C: the literal is the only item
            return;
        }
    } else if (c == ',') {
        state_ = State::ItemStart;
        itemsRead_ = true;
        return;
    }
    Fail(Where(at), ExpectedAfterItem() + ", found " + Describe(c));
}

void SourceReader::Trailer(char c, const char* at) {
    if (IsOneOf(c, syntax_.quotes)) {
        resume_ = State::Trailer;
        state_ = State::String;
        quote_ = c;
        stringAt_ = Where(at);
        return;
    }
    if (IsOneOf(c, syntax_.trailerForbids))
        Fail(Where(at), "found " + Describe(c) + " after the array: only one array is read");
    if (IsBlank(c)) return;
    if (c == ';' && trailerTail_[0] == '=' && trailerTail_[1] == '0') heldZero_ = false;
    trailerTail_ = {trailerTail_[1], c};
}

void SourceReader::BeginNumber(char c, const char* at) {
    if (!afterCast_ && !negative_) itemStart_ = Where(at);
    state_ = State::Number;
    digits_ = 0;
    value_ = 0;
    separatorLast_ = false;
    leadingZeros_ = false;
    malformed_ = false;
    suffixLength_ = 0;
    numberText_.clear();
    if (negative_) numberText_ += '-';
    numberText_ += c;
    numberLength_ = numberText_.size();
    if (IsOneOf(c, syntax_.hexSign))
        base_ = 16;
    else if (IsOneOf(c, syntax_.octalSign))
        base_ = 8;
    else if (IsOneOf(c, syntax_.binarySign))
        base_ = 2;
    else if (c == '0')
        base_ = 0, digits_ = 1;
    else
        base_ = 10, value_ = static_cast<unsigned>(c - '0'), digits_ = 1;
}

void SourceReader::AddToNumber(char c) {
    if (numberText_.size() < kQuotedNumberLength) numberText_ += c;
    ++numberLength_;
    if (malformed_) return;
    if (suffixLength_ != 0) {
        if (suffixLength_ < suffix_.size())
            suffix_[suffixLength_++] = c;
        else
            malformed_ = true;
        return;
    }
    if (base_ == 0) {  // a lone "0" so far
        const char lower = Lower(c);
        if ((lower == 'x' && syntax_.hexPrefix) || (lower == 'o' && syntax_.octalPrefix) ||
            (lower == 'b' && syntax_.binaryPrefix)) {
            base_ = lower == 'x' ? 16 : lower == 'o' ? 8 : 2;
            digits_ = 0;
            return;
        }
        if (IsDecimalDigit(c) || c == syntax_.digitSeparator) {
            base_ = syntax_.leadingZero == SourceSyntax::LeadingZero::Octal ? 8 : 10;
            leadingZeros_ = syntax_.leadingZero == SourceSyntax::LeadingZero::Refused;
        } else {
            base_ = 10;
        }
    }
    if (c == syntax_.digitSeparator) {
        const bool afterBase = digits_ == 0 && syntax_.separatorAfterBase && !separatorLast_;
        if (digits_ == 0 && !syntax_.separatorAtEnds && !afterBase) malformed_ = true;
        separatorLast_ = true;
        return;
    }
    const std::uint8_t digit = DigitValue(c);
    if (digit < base_) {
        value_ = std::min(value_ * base_ + digit, kTooLarge);
        ++digits_;
        separatorLast_ = false;
        return;
    }
    if (IsDecimalDigit(c)) {  // 9 in octal, 2 in binary
        malformed_ = true;
        return;
    }
    suffix_[suffixLength_++] = c;
}

bool SourceReader::SuffixAllowed() const {
    if (suffixLength_ == 0) return true;
    std::string suffix(suffix_.data(), suffixLength_);
    if (!syntax_.suffixCaseMatters)
        std::transform(suffix.begin(), suffix.end(), suffix.begin(), Lower);
    std::string_view list = syntax_.suffixes;
    while (!list.empty()) {
        const std::size_t blank = std::min(list.find(' '), list.size());
        if (list.substr(0, blank) == suffix) return true;
        list.remove_prefix(std::min(blank + 1, list.size()));
    }
    return false;
}

std::uint8_t SourceReader::EndNumber() const {
    const bool separatorOk = !separatorLast_ || syntax_.separatorAtEnds;
    if (malformed_ || digits_ == 0 || !separatorOk || !SuffixAllowed())
        Fail(itemStart_,
             QuotedNumber() + " is not a valid " + std::string(syntax_.language) + " integer");
    if (leadingZeros_) Fail(itemStart_, QuotedNumber() + " has leading zeros");
    if (negative_) {
        if (value_ > 128) Fail(itemStart_, QuotedNumber() + " is not a byte value (-128 to 255)");
        return static_cast<std::uint8_t>(256 - value_);
    }
    if (value_ > 255)
        Fail(itemStart_, QuotedNumber() + (syntax_.negatives ? " is not a byte value (-128 to 255)"
                                                             : " is not a byte value (0 to 255)"));
    return static_cast<std::uint8_t>(value_);
}

std::string SourceReader::QuotedNumber() const {
    return tarnwell::QuotedNumber(numberText_, numberLength_);
}

void SourceReader::BeginBytes(char c, const char* at, bool inHeader) {
    bytesInHeader_ = inHeader;
    itemStart_ = Where(at);
    bytesLetters_[0] = c;
    bytesLetterCount_ = 1;
    state_ = State::BytesStart;
}

void SourceReader::BytesStart(char c, const char* at) {
    const std::string_view letters(bytesLetters_, bytesLetterCount_);
    if (IsOneOf(c, syntax_.literalQuotes)) {
        if (PrefixRead(letters)) {
            if (bytesInHeader_) bare_ = true;
            BeginLiteral(c, letters.find_first_of("rR") != std::string_view::npos);
            return;
        }
        if (syntax_.plainLiterals && (!bytesInHeader_ || LiteralOpensHere()))
            Fail(itemStart_, "the prefix " + Quoted(letters) + " of the " +
                                 std::string(syntax_.literalName) +
                                 " is not read: only plain string literals are");
    } else if (bytesLetterCount_ < syntax_.literalLettersMost &&
               IsOneOf(c, syntax_.literalLetters) && Lower(c) != Lower(letters.back())) {
        bytesLetters_[bytesLetterCount_++] = c;
        return;
    }
    if (bytesInHeader_) {  // a name that begins with those letters
        state_ = State::Header;
        afterWord_ = true;
        Header(c, at);
        return;
    }
    Fail(itemStart_, "expected a " + std::string(syntax_.literalName) + ", found " +
                         Quoted(std::string(letters) + ShowCharacter(c)));
}

bool SourceReader::PrefixRead(std::string_view letters) const {
    std::string prefix(letters);
    std::transform(prefix.begin(), prefix.end(), prefix.begin(), Lower);
    std::string_view list = syntax_.literalPrefixes;
    while (!list.empty()) {
        const std::size_t blank = std::min(list.find(' '), list.size());
        if (list.substr(0, blank) == prefix) return true;
        list.remove_prefix(std::min(blank + 1, list.size()));
    }
    return false;
}

void SourceReader::BeginLiteral(char quote, bool raw) {
    quote_ = quote;
    raw_ = raw;
    readingLiterals_ = true;
    state_ = State::BytesBody;
}

void SourceReader::BytesBody(char c, const char* at, std::uint8_t*& out) {
    state_ = State::BytesBody;
    if (c == quote_) {
        state_ = State::AfterItem;
        return;
    }
    if (c == '\\') {
        escapeAt_ = Where(at);
        state_ = State::BytesEscape;
        if (raw_) *out++ = '\\';
        return;
    }
    // A lone CR ends a line too, in Python as in C.
    if (c == '\n' || c == '\r')
        Fail(itemStart_, "the " + std::string(syntax_.literalName) + " is not closed on its line");
    if (static_cast<unsigned char>(c) >= 0x80)
        Fail(Where(at), "expected an ASCII character in the " + std::string(syntax_.literalName) +
                            ", found " + Describe(c));
    *out++ = static_cast<std::uint8_t>(c);
}

void SourceReader::BytesEscape(char c, const char* at, std::uint8_t*& out) {
    state_ = State::BytesBody;
    if (raw_) {  // the "\" stays, and the character after it is itself, even a quote
        if (static_cast<unsigned char>(c) >= 0x80)
            Fail(Where(at),
                 "expected an ASCII character in the bytes literal, found " + Describe(c));
        *out++ = static_cast<std::uint8_t>(c);
        return;
    }
    const std::string_view escapes = syntax_.escapes;
    for (std::size_t i = 0; i < escapes.size(); i += 2) {
        if (c == escapes[i]) {
            *out++ = static_cast<std::uint8_t>(escapes[i + 1]);
            return;
        }
    }
    if (c == '\n') return;  // Python: the literal goes on on the next line
    escapeText_.assign(1, '\\').append(1, c);
    escapeValue_ = 0;
    escapeLength_ = 2;
    if (c == 'x') {
        state_ = State::BytesHex;
        return;
    }
    if (c >= '0' && c <= '7') {
        escapeValue_ = static_cast<unsigned>(c - '0');
        state_ = State::BytesOctal;
        return;
    }
    if (IsOneOf(c, syntax_.unreadEscapes))
        Fail(escapeAt_, Quoted(ShowText(escapeText_)) +
                            " begins a universal character name, which is not read: only "
                            "escapes of single bytes are");
    // Python keeps such a "\" with a warning that it will not: refused, as Python will. GCC
    // keeps it with a warning too; the standard leaves it undefined.
    Fail(escapeAt_,
         Quoted(ShowText(escapeText_)) + " is not an escape of " + std::string(syntax_.language));
}

// C: the escape's value is known only at the character after its digits.
void SourceReader::EndHexEscape(std::uint8_t*& out) {
    if (escapeValue_ > 255)
        Fail(escapeAt_, Quoted(escapeText_ + (escapeLength_ > escapeText_.size() ? "..." : "")) +
                            " is not a byte value (0 to 255)");
    *out++ = static_cast<std::uint8_t>(escapeValue_);
    state_ = State::BytesBody;
}

void SourceReader::EndOctalEscape(std::uint8_t*& out) {
    if (escapeValue_ > 255)
        Fail(escapeAt_, Quoted(escapeText_) + " is not a byte value (0 to 255)");
    *out++ = static_cast<std::uint8_t>(escapeValue_);
    state_ = State::BytesBody;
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
    return "expected \",\" or " + QuotedCharacter(Closer()) + " after " + QuotedNumber();
}

std::size_t SourceReader::Finish(std::uint8_t* bytes) {
    bytesBeforeFault_ = 0;
    std::uint8_t* out = bytes;
    const TextPosition end = cursor_.AtEnd();
    const std::string atEnd = std::string(", found ") + kEndOfText;
    try {
        if (spliceHeld_ == 1) ReleaseSplice(out);
        spliceHeld_ = 0;
        if (state_ == State::Pending) {
            state_ = resume_;
            Token(pending_, nullptr, out);
        }
        if (state_ == State::LineComment) state_ = resume_;
        switch (state_) {
            case State::Header:
                if (syntax_.manyArrays && (readArray_ || namedArrayType_)) return 0;
                Fail(end, "expected " + ExpectedOpening() + atEnd);
            case State::Pending:
            case State::LineComment:
                break;
            case State::BlockComment:
                if (resume_ == State::Header) Fail(end, "expected " + ExpectedOpening() + atEnd);
                Fail(commentAt_, "the comment is not closed");
            case State::String:
            case State::StringEscape:
                if (resume_ == State::Header) Fail(end, "expected " + ExpectedOpening() + atEnd);
                Fail(stringAt_, "the string is not closed");
            case State::ItemStart:
                if (syntax_.bytesLiterals) Fail(end, "expected a bytes literal" + atEnd);
                Fail(end, "expected " + QuotedCharacter(Closer()) + atEnd);
            case State::Prefix:
                Fail(itemStart_, "expected the prefix " + shownPrefix_ + ", found " +
                                     Quoted(ShowText(prefix_.substr(0, prefixMatched_))) + " and " +
                                     kEndOfText);
            case State::MissingPrefix:
                Fail(itemStart_,
                     "the prefix " + shownPrefix_ + " is missing before " + QuotedNumber());
            case State::ValueStart:
            case State::Cast:
                Fail(end, "expected a number" + atEnd);
            case State::Number:
                *out++ = EndNumber();
                Fail(end, ExpectedAfterItem() + atEnd);
            case State::BytesStart:
                if (bytesInHeader_) Fail(end, "expected " + ExpectedOpening() + atEnd);
                Fail(itemStart_, "expected a " + std::string(syntax_.literalName) + atEnd);
            case State::BytesBody:
            case State::BytesEscape:
            case State::BytesHex:
            case State::BytesOctal:
                Fail(itemStart_, "the " + std::string(syntax_.literalName) + " is not closed");
            case State::AfterItem:
                if (bare_ && !syntax_.semicolonAfterClose) return 0;
                Fail(end, ExpectedAfterItem() + atEnd);
            case State::Closing:
                Fail(end, "expected " + QuotedCharacter(Closer()) + atEnd);
            case State::AfterClose:
                Fail(end, "expected \";\" after " + QuotedCharacter(syntax_.closers[0]) + atEnd);
            case State::Trailer:
                FlushHeldZero(out);
                return static_cast<std::size_t>(out - bytes);
        }
    } catch (const ConversionError&) {
        FlushHeldZero(out);
        bytesBeforeFault_ = static_cast<std::size_t>(out - bytes);
        throw;
    }
    return 0;
}

}  // namespace tarnwell
