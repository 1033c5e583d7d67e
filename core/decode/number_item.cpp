/*
 * Reads one number of a source array a character at a time: a cast, then a sign, both optional,
 * then the literal. Begin or BeginAfterPrefix starts an item and clears what the last one left.
 * Read then moves part_ forward until the literal ends, and Finish takes its place where the text
 * ends first.
 */
#include "core/decode/number_item.h"

#include "core/decode/shown_text.h"
#include "core/text/characters.h"

namespace tarnwell {

// The item and its literal keep references to `syntax`, so it must outlive them.
NumberItem::NumberItem(const SourceSyntax& syntax)
    : syntax_(syntax), literal_(syntax, "a valid " + std::string(syntax.language) + " integer") {}

void NumberItem::Begin(char c, const TextPosition& where) {
    BeginAfterPrefix(where);
    if (syntax_.casts && c == '(') {
        part_ = Part::Cast;
        castNameLength_ = 0;
        castNameEnded_ = false;
        return;
    }
    ReadValue(c, where);
}

// No cast is read after a prefix, since only Begin enters Part::Cast.
void NumberItem::BeginAfterPrefix(const TextPosition& where) {
    itemStart_ = where;
    afterCast_ = false;
    negative_ = false;
    part_ = Part::Value;
}

std::optional<std::uint8_t> NumberItem::Read(char c, const TextPosition& where) {
    switch (part_) {
        case Part::Cast:
            ReadCast(c, where);
            break;
        case Part::Value:
            ReadValue(c, where);
            break;
        case Part::Digits:
            if (!literal_.GoesOnWith(c)) return literal_.End();
            literal_.Add(c);
            break;
    }
    return std::nullopt;
}

std::uint8_t NumberItem::Finish(TextPosition end) const {
    if (part_ != Part::Digits) FailAt(end, std::string("expected a number, found ") + kEndOfText);
    return literal_.End();
}

// One name, with blanks around it.
void NumberItem::ReadCast(char c, const TextPosition& where) {
    if (IsBlank(c)) {
        // Any single word passes, as only its length is counted: "( byte )" is taken, while
        // "(unsigned char)" raises at the "c".
        castNameEnded_ = castNameLength_ != 0;
        return;
    }
    if (IsWordCharacter(c) && !castNameEnded_) {
        ++castNameLength_;
        return;
    }
    if (c == ')' && castNameLength_ != 0) {
        part_ = Part::Value;
        afterCast_ = true;
        return;
    }
    FailAt(where, "expected \")\" to end the cast, found " + Describe(c));
}

void NumberItem::ReadValue(char c, const TextPosition& where) {
    // Without a cast or a sign before it, a blank here raises.
    if (IsBlank(c) && (afterCast_ || negative_)) return;
    if (c == '-' && syntax_.negatives && !negative_) {
        negative_ = true;
        return;
    }
    if (!literal_.BeginsWith(c)) FailAt(where, "expected a number, found " + Describe(c));
    // After a cast or a sign, messages point at the item's start.
    literal_.Begin(c, afterCast_ || negative_ ? itemStart_ : where, negative_);
    part_ = Part::Digits;
}

}  // namespace tarnwell
