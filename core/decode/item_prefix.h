#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/decode/shown_text.h"
#include "core/decode/text_position.h"
#include "core/forms/conversion_options.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// The text that begins every item exactly (-p TEXT), as the readers match it, and the home
// of every message about it.
class ItemPrefix {
  public:
    // What stands in an item after its prefix: read on where the prefix is missing, so that
    // the message quotes it ("the prefix \"&H\" is missing before \"42\"").
    enum class Item : std::uint8_t {
        HexPair,  // two hexadecimal digits
        Number,   // a number token, from a decimal digit on
    };

    ItemPrefix() = default;  // no prefix
    // The user's prefix, in the code page. Raises nothing: a prefix is refused only where
    // the syntax it is read in makes it ambiguous (see RefuseWhereItCloses).
    ItemPrefix(const ConversionOptions& options, Item item);

    Item ItemKind() const { return item_; }
    const std::string& Text() const { return text_; }
    bool Empty() const { return text_.empty(); }
    bool BeginsWith(char c) const { return !text_.empty() && c == text_[0]; }

    // Raises ConversionError where the prefix begins with a character that closes the
    // syntax's array: there it could not be told from the array's end.
    void RefuseWhereItCloses(const SourceSyntax& syntax) const;

    // An item begins at `where`, and with it the prefix.
    void Begin(const TextPosition& where);
    // Takes the item's next character; true once the prefix is whole. Raises where the
    // character neither goes on with the prefix nor begins the item without it.
    bool Read(char c);
    // Raises: the text ended within the prefix.
    [[noreturn]] void FailAtEnd() const;

  private:
    [[noreturn]] void FailMissing() const;

    std::string text_;   // in the code page, leading blanks dropped (see the constructor)
    std::string shown_;  // as messages quote it: the prefix as given
    Item item_ = Item::Number;

    TextPosition itemStart_;
    std::size_t matched_ = 0;
    bool missing_ = false;  // the item began without it: its characters are read on
    TokenText itemText_;
};

}  // namespace tarnwell
