#include "core/decode/item_prefix.h"

#include <algorithm>

#include "core/decode/syntax_words.h"
#include "core/platform/code_page.h"
#include "core/text/characters.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

ItemPrefix::ItemPrefix(const ConversionOptions& options, Item item) : item_(item) {
    if (options.addPrefix) text_ = ToAnsiCodePage(options.prefix);
    shown_ = Quoted(ShowText(text_));
    // Blanks may stand between items, so blanks that begin the prefix cannot be told from
    // them: they are read as such, and the rest of the prefix must follow.
    text_.erase(text_.begin(), std::find_if_not(text_.begin(), text_.end(), IsBlank));
}

// Every item must begin with the whole prefix, so it reads back unambiguously but where an
// item may begin or the array end: there a closer decides between them.
void ItemPrefix::RefuseWhereItCloses(const SourceSyntax& syntax) const {
    if (!text_.empty() && IsOneOf(text_.front(), syntax.closers))
        throw ConversionError("a " + std::string(syntax.language) + " array with the prefix " +
                              shown_ + " cannot be read back: a " + QuotedCharacter(text_.front()) +
                              " where an item begins closes the array.");
}

void ItemPrefix::Begin(const TextPosition& where) {
    itemStart_ = where;
    matched_ = 0;
    missing_ = false;
}

bool ItemPrefix::Read(char c) {
    const bool hexPair = item_ == Item::HexPair;
    if (missing_) {
        if (hexPair ? IsHexDigit(c) && itemText_.Length() < 2 : IsWordCharacter(c)) {
            itemText_.Add(c);
            return false;
        }
        FailMissing();
    }
    if (c == text_[matched_]) return ++matched_ == text_.size();
    if (matched_ == 0 && (hexPair ? IsHexDigit(c) : IsDecimalDigit(c))) {
        missing_ = true;
        itemText_.Start(c);
        return false;
    }
    FailAt(itemStart_, "expected the prefix " + shown_ + ", found " +
                           Quoted(ShowText(text_.substr(0, matched_)) + ShowCharacter(c)));
}

void ItemPrefix::FailAtEnd() const {
    if (missing_) FailMissing();
    FailAt(itemStart_, "expected the prefix " + shown_ + ", found " +
                           Quoted(ShowText(text_.substr(0, matched_))) + " and " + kEndOfText);
}

void ItemPrefix::FailMissing() const {
    FailAt(itemStart_, "the prefix " + shown_ + " is missing before " + itemText_.QuotedShown());
}

}  // namespace tarnwell
