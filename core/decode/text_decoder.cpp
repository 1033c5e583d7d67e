// How the text is read. The formats that are source code go to SourceReader; here, the
// others.
//
// One state machine reads a character at a time (Step) and knows every rule and message;
// a chunk may end in any state. Where an item starts, a fast path takes whole items while
// they are exactly as FormatBytes writes them and leaves everything else to the state
// machine, so every message comes from one place:
//   PlainHex     hex without a prefix: 32 digits at a time with AVX2 where the processor has
//                it, else a digit table; it stops at the first character that is no digit.
//   PrefixedHex  hex with a prefix: the prefix, then two digits through the table.
//   Decimal      Dec: the prefix, one to three digits without a leading zero and ",".
//   None         a prefix with a line break in it: the state machine alone counts lines.
#include "core/decode/text_decoder.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "core/text/conversion_error.h"
#include "core/decode/decoded_text.h"
#include "core/platform/code_page.h"
#include "core/forms/source_forms.h"
#include "core/decode/source_reader.h"

namespace tarnwell {

namespace {

// What editors put before UTF-8 text; it is no part of any format.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

const char* DecodePlainHexScalar(const char* text, const char* end, std::uint8_t*& out) {
    while (end - text >= 2) {
        const std::uint8_t high = DigitValue(text[0]);
        const std::uint8_t low = DigitValue(text[1]);
        if ((high | low) > 15) break;
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
        text += 2;
    }
    return text;
}

// Takes 32 characters at a time while all are hexadecimal digits, then leaves the rest to
// the digit table.
__attribute__((target("avx2"))) const char* DecodePlainHexAvx2(const char* text, const char* end,
                                                               std::uint8_t*& out) {
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i nine = _mm256_set1_epi8(9);
    const __m256i lowerCase = _mm256_set1_epi8(0x20);
    const __m256i letterA = _mm256_set1_epi8('a');
    const __m256i five = _mm256_set1_epi8(5);
    const __m256i ten = _mm256_set1_epi8(10);
    // Each pair of digit values becomes high * 16 + low in a 16-bit lane.
    const __m256i pairWeights = _mm256_set1_epi16(0x0110);
    while (end - text >= 32) {
        const __m256i characters = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
        const __m256i digit = _mm256_sub_epi8(characters, zero);
        const __m256i letter = _mm256_sub_epi8(_mm256_or_si256(characters, lowerCase), letterA);
        // x <= limit, unsigned: min(x, limit) == x.
        const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, nine), digit);
        const __m256i isLetter = _mm256_cmpeq_epi8(_mm256_min_epu8(letter, five), letter);
        if (_mm256_movemask_epi8(_mm256_or_si256(isDigit, isLetter)) != -1) break;
        const __m256i values = _mm256_blendv_epi8(_mm256_add_epi8(letter, ten), digit, isDigit);
        const __m256i pairs = _mm256_maddubs_epi16(values, pairWeights);
        // Packing works per 128-bit lane; the permute puts both lanes' bytes in the low half.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(pairs, pairs), 0xD8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(packed));
        out += 16;
        text += 32;
    }
    return DecodePlainHexScalar(text, end, out);
}

bool HasAvx2() {
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2;
}

}  // namespace

TextDecoder::TextDecoder(const ConversionOptions& options)
    : format_(options.format), state_(State::ItemStart) {
    if (options.addPrefix) prefix_ = ToAnsiCodePage(options.prefix);
    shownPrefix_ = Quoted(ShowText(prefix_));
    // Blanks may stand between items, so blanks that begin the prefix cannot be told from
    // them: they are read as such, and the rest of the prefix must follow.
    prefix_.erase(prefix_.begin(), std::find_if_not(prefix_.begin(), prefix_.end(), IsBlank));
    if (const SourceSyntax* syntax = FormOf(format_).syntax) {
        // Of the source formats only the C byte array takes a prefix.
        source_ = std::make_unique<SourceReader>(
            *syntax, FormOf(format_).takesPrefix ? prefix_ : std::string(), shownPrefix_);
        return;
    }
    if (prefix_.find('\n') != std::string::npos)
        fastPath_ = FastPath::None;  // the state machine counts the prefix's lines
    else if (format_ == OutputFormat::Hex)
        fastPath_ = prefix_.empty() ? FastPath::PlainHex : FastPath::PrefixedHex;
    else
        fastPath_ = FastPath::Decimal;
    // Where the first item may begin the text and its prefix begins with the mark, a mark
    // there is the prefix's.
    atStart_ = !prefix_.starts_with(kByteOrderMark);
}

TextDecoder::~TextDecoder() = default;

std::size_t TextDecoder::BytesBeforeFault() const {
    return source_ ? source_->BytesBeforeFault() : bytesBeforeFault_;
}

// Skips a byte-order mark at the very start, whatever the format, before the text is read;
// the columns of the first line count from the character after it.
std::size_t TextDecoder::Decode(std::string_view text, std::uint8_t* bytes) {
    if (!atStart_) return DecodeText(text, bytes);
    std::size_t matched = 0;
    while (matched < text.size() && byteOrderMarkRead_ + matched < kByteOrderMark.size() &&
           text[matched] == kByteOrderMark[byteOrderMarkRead_ + matched])
        ++matched;
    if (byteOrderMarkRead_ + matched == kByteOrderMark.size()) {
        atStart_ = false;
        chunkOffset_ = lineStart_ = kByteOrderMark.size();
        return DecodeText(text.substr(matched), bytes);
    }
    if (matched == text.size()) {
        byteOrderMarkRead_ += matched;  // all of it may be the mark's beginning
        return 0;
    }
    // Not a mark: the characters held back are text after all.
    const std::size_t heldBack = DecodeHeldBack(bytes);
    try {
        return heldBack + DecodeText(text, bytes + heldBack);
    } catch (const ConversionError&) {
        bytesBeforeFault_ += heldBack;
        throw;
    }
}

std::size_t TextDecoder::DecodeHeldBack(std::uint8_t* bytes) {
    atStart_ = false;
    const std::size_t heldBack = byteOrderMarkRead_;
    byteOrderMarkRead_ = 0;
    return heldBack == 0 ? 0 : DecodeText(kByteOrderMark.substr(0, heldBack), bytes);
}

std::size_t TextDecoder::DecodeText(std::string_view text, std::uint8_t* bytes) {
    if (source_) return source_->Decode(text, bytes);
    std::uint8_t* out = bytes;
    chunk_ = text.data();
    const char* at = text.data();
    const char* const end = at + text.size();
    try {
        while (at < end) {
            if (state_ == State::ItemStart) {
                at = DecodeItems(at, end, out);
                if (at == end) break;
            }
            Step(at, out);
            if (*at == '\n') {
                ++line_;
                lineStart_ = chunkOffset_ + static_cast<std::uint64_t>(at - chunk_) + 1;
            }
            ++at;
        }
    } catch (const ConversionError&) {
        bytesBeforeFault_ = static_cast<std::size_t>(out - bytes);
        throw;
    }
    chunkOffset_ += text.size();
    assert(static_cast<std::size_t>(out - bytes) <= text.size());
    return static_cast<std::size_t>(out - bytes);
}

std::size_t TextDecoder::Finish(std::uint8_t* bytes) {
    // The characters held back make no byte: none of them is a digit.
    if (atStart_) DecodeHeldBack(bytes);
    if (source_) return source_->Finish(bytes);
    bytesBeforeFault_ = 0;
    switch (state_) {
        case State::ItemStart:
            return 0;
        case State::Prefix:
            Fail(itemStart_, "expected the prefix " + shownPrefix_ + ", found " +
                                 Quoted(ShowText(prefix_.substr(0, prefixMatched_))) + " and " +
                                 kEndOfText);
        case State::MissingPrefix:
            Fail(itemStart_, "the prefix " + shownPrefix_ + " is missing before " + QuotedNumber());
        case State::HexHigh:
            Fail(AtEnd(), std::string("expected a hexadecimal digit, found ") + kEndOfText);
        case State::HexLow:
            Fail(itemStart_, "odd number of hexadecimal digits");
        case State::NumberStart:
            Fail(AtEnd(), std::string("expected a decimal digit, found ") + kEndOfText);
        case State::Number:
            bytes[0] = EndNumber();
            return 1;
        case State::TrailingBlanks:
            return 0;
    }
    return 0;
}

const char* TextDecoder::DecodeItems(const char* text, const char* end, std::uint8_t*& out) const {
    switch (fastPath_) {
        case FastPath::PlainHex:
            return HasAvx2() ? DecodePlainHexAvx2(text, end, out)
                             : DecodePlainHexScalar(text, end, out);
        case FastPath::PrefixedHex:
            return DecodePrefixedHex(text, end, out);
        case FastPath::Decimal:
            return DecodeDecimalItems(text, end, out);
        case FastPath::None:
            break;
    }
    return text;
}

const char* TextDecoder::DecodePrefixedHex(const char* text, const char* end,
                                           std::uint8_t*& out) const {
    const std::size_t prefixLength = prefix_.size();
    assert(prefixLength > 0);
    const char first = prefix_[0];
    while (static_cast<std::size_t>(end - text) >= prefixLength + 2) {
        if (text[0] != first || std::memcmp(text, prefix_.data(), prefixLength) != 0) break;
        const std::uint8_t high = DigitValue(text[prefixLength]);
        const std::uint8_t low = DigitValue(text[prefixLength + 1]);
        if ((high | low) > 15) break;
        *out++ = static_cast<std::uint8_t>(high << 4 | low);
        text += prefixLength + 2;
    }
    return text;
}

// Items of one to three digits, each followed by ",".
const char* TextDecoder::DecodeDecimalItems(const char* text, const char* end,
                                            std::uint8_t*& out) const {
    const std::size_t prefixLength = prefix_.size();
    // The longest item: the prefix, three digits and ",".
    while (static_cast<std::size_t>(end - text) >= prefixLength + 4) {
        const char* at = text;
        if (prefixLength != 0 && std::memcmp(at, prefix_.data(), prefixLength) != 0) break;
        at += prefixLength;
        unsigned value = static_cast<unsigned char>(at[0] - '0');
        if (value > 9) break;
        unsigned digit = static_cast<unsigned char>(at[1] - '0');
        if (digit <= 9) {
            if (value == 0) break;  // a leading zero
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
        if (*at != ',') break;
        ++at;
        *out++ = static_cast<std::uint8_t>(value);
        text = at;
    }
    return text;
}

void TextDecoder::Step(const char* at, std::uint8_t*& out) {
    const char c = *at;
    switch (state_) {
        case State::ItemStart:
            if (IsBlank(c)) return;
            BeginItem(at, out);
            return;
        case State::Prefix:
            if (c == prefix_[prefixMatched_]) {
                if (++prefixMatched_ == prefix_.size()) {
                    state_ = format_ == OutputFormat::Hex ? State::HexHigh : State::NumberStart;
                }
                return;
            }
            if (prefixMatched_ == 0 &&
                (format_ == OutputFormat::Hex ? IsHexDigit(c) : IsDecimalDigit(c))) {
                // Digits without their prefix: read them for the message.
                state_ = State::MissingPrefix;
                numberText_.assign(1, c);
                numberLength_ = 1;
                return;
            }
            Fail(itemStart_,
                 "expected the prefix " + shownPrefix_ + ", found " +
                     Quoted(ShowText(prefix_.substr(0, prefixMatched_)) + ShowCharacter(c)));
        case State::MissingPrefix:
            if (format_ == OutputFormat::Hex ? IsHexDigit(c) && numberLength_ < 2
                                             : IsWordCharacter(c)) {
                if (numberText_.size() < kQuotedNumberLength) numberText_ += c;
                ++numberLength_;
                return;
            }
            Fail(itemStart_, "the prefix " + shownPrefix_ + " is missing before " + QuotedNumber());
        case State::HexHigh:
        case State::NumberStart:
            BeginDigits(at);
            return;
        case State::HexLow:
            if (IsHexDigit(c)) {
                *out++ = static_cast<std::uint8_t>(highDigit_ << 4 | DigitValue(c));
                state_ = State::ItemStart;
                return;
            }
            // Without a prefix the digits pair up across blanks and line breaks, as wherever
            // another tool wrapped the text; with one, each byte's digits stand together.
            if (IsBlank(c) && prefix_.empty()) return;
            // Where the next item could begin, the digit lacks its partner.
            if (IsBlank(c) || (!prefix_.empty() && c == prefix_[0]))
                Fail(itemStart_, "odd number of hexadecimal digits");
            Fail(At(at), "expected a hexadecimal digit, found " + Describe(c));
        case State::Number:
            if (IsWordCharacter(c)) {
                AddToNumber(c);
                return;
            }
            *out++ = EndNumber();
            AfterNumber(at);
            return;
        case State::TrailingBlanks:
            if (IsBlank(c)) return;
            Fail(afterNumberAt_,
                 "expected \",\" after " + QuotedNumber() + ", found " + Describe(afterNumber_));
    }
}

void TextDecoder::BeginItem(const char* at, std::uint8_t*& out) {
    itemStart_ = At(at);
    if (prefix_.empty()) {
        BeginDigits(at);
        return;
    }
    state_ = State::Prefix;
    prefixMatched_ = 0;
    Step(at, out);
}

void TextDecoder::BeginDigits(const char* at) {
    const char c = *at;
    if (format_ == OutputFormat::Hex) {
        if (!IsHexDigit(c)) Fail(At(at), "expected a hexadecimal digit, found " + Describe(c));
        itemStart_ = At(at);
        highDigit_ = DigitValue(c);
        state_ = State::HexLow;
        return;
    }
    if (!IsDecimalDigit(c)) Fail(At(at), "expected a decimal digit, found " + Describe(c));
    itemStart_ = At(at);
    number_ = 0;
    numberText_.clear();
    numberLength_ = 0;
    numberIsDecimal_ = true;
    AddToNumber(c);
    state_ = State::Number;
}

void TextDecoder::AddToNumber(char c) {
    if (numberText_.size() < kQuotedNumberLength) numberText_ += c;
    ++numberLength_;
    if (!IsDecimalDigit(c)) {
        numberIsDecimal_ = false;
        return;
    }
    number_ = std::min(number_ * 10 + static_cast<unsigned>(c - '0'), kTooLarge);
}

std::uint8_t TextDecoder::EndNumber() const {
    if (!numberIsDecimal_) Fail(itemStart_, QuotedNumber() + " is not a decimal number");
    if (numberLength_ > 1 && numberText_[0] == '0')
        Fail(itemStart_, QuotedNumber() + " has leading zeros");
    if (number_ > 255) Fail(itemStart_, QuotedNumber() + " is not a byte value (0 to 255)");
    return static_cast<std::uint8_t>(number_);
}

// The character after a number: only the last number may lack its ",", and only blanks may
// follow it.
void TextDecoder::AfterNumber(const char* at) {
    const char c = *at;
    if (c == ',') {
        state_ = State::ItemStart;
        return;
    }
    if (!IsBlank(c))
        Fail(At(at), "expected \",\" after " + QuotedNumber() + ", found " + Describe(c));
    afterNumber_ = c;
    afterNumberAt_ = At(at);
    state_ = State::TrailingBlanks;
}

TextDecoder::Position TextDecoder::At(const char* at) const {
    const std::uint64_t offset = chunkOffset_ + static_cast<std::uint64_t>(at - chunk_);
    return {line_, offset - lineStart_ + 1};
}

TextDecoder::Position TextDecoder::AtEnd() const { return {line_, chunkOffset_ - lineStart_ + 1}; }

void TextDecoder::Fail(Position where, const std::string& what) const {
    FailAt({where.line, where.column}, what);
}

std::string TextDecoder::QuotedNumber() const {
    return tarnwell::QuotedNumber(numberText_, numberLength_);
}

}  // namespace tarnwell
