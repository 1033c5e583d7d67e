#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

struct SourceSyntax;  // source_syntax.h

// How one byte's number is written.
enum class Digits {
    UpperHex,        // 0A
    LowerHex,        // 0a
    Decimal,         // 10
    SignedDecimal,   // 0x80 to 0xFF as the negative numbers they are in a signed byte: -1
};

struct ItemSpelling {
    std::string_view lead = {};  // before the digits, after any sign: "0x", "\\x", "$"
    Digits digits = Digits::UpperHex;
};

// How the items are laid out in lines.
enum class LineRule {
    // One line, however long. This and AfterWidth end every item with its separator, and
    // put the prefix before it; EveryItems puts the separator between items.
    None,
    // The c format: `lineBreak` after the item whose characters (prefix, number and
    // separator) take the line above `lineWidth`.
    AfterWidth,
    // `itemsPerLine` items a line; `lineBreak` takes the separator's place between lines.
    EveryItems,
};

// The methods a form splits its items into, where a language limits the size of one: every
// `items` items the text leaves one method and starts the next (`groupBreak`), and the
// trailer lists them all in order, `perLine` to a line.
struct Groups {
    std::uint32_t items = 0;  // 0: no groups
    std::uint32_t most = 0;   // groups the language can take at most
    std::string_view groupBreak = {};
    std::string_view reference = {};  // "part{group}()"
    std::string_view listLead = {};   // before the first reference, when there is one
    std::string_view listSeparator = {};
    std::string_view listLineBreak = {};
    std::uint32_t perLine = 0;
    std::string_view tooLargeMessage = {};
};

// Which identifiers a language takes as the name of what the form declares.
struct NameRules {
    bool caseSensitive = true;
    // Words the name may not be: the language's reserved words, and names that clash with
    // what the form itself declares.
    std::span<const std::string_view> reserved = {};
    // The most characters a name may have, or 0 where the language sets no limit that
    // matters.
    std::size_t longest = 0;
};

// One row of the table of forms: everything about one form of text, how it is written, read
// back, named and offered. In the texts below, "{name}" stands for the declared name,
// "{count}" for the number of bytes and "{group}" for the number of a group.
struct SourceForm {
    OutputFormat format = OutputFormat::Hex;
    std::string_view option = {};   // the command line's -f value
    std::string_view summary = {};  // what --help says the form writes

    // How -r reads the text back; null for hex and dec, which are lists of numbers.
    const SourceSyntax* syntax = nullptr;

    // The output file's proposed name: `namePrefix`, the input's name less its extension, and
    // `extension`; a form that declares a name is named after it instead ("data.rs").
    std::string_view namePrefix = {};
    std::string_view extension = {};  // with its dot

    bool takesPrefix = false;  // hex, dec and c put the user's prefix before each item
    // Whether the window and the command line offer that prefix: not for c, whose items a
    // compiler reads, where a prefix such as 0x would change the values.
    bool offersPrefix = false;

    std::string_view header = {};
    std::string_view firstLead = {};  // before the first item
    ItemSpelling item = {};
    std::string_view separator = {};  // between items on one line
    LineRule lines = LineRule::None;
    std::uint32_t lineWidth = 0;      // LineRule::AfterWidth
    std::uint32_t itemsPerLine = 0;   // LineRule::EveryItems
    std::string_view lineBreak = {};  // ends a line, as the line rule says
    std::string_view afterLast = {};  // after the last item
    std::string_view noItems = {};    // in place of all the items when there are none
    std::string_view trailer = {};
    Groups groups = {};
    NameRules names = {};
    // c-array and c-string: the form takes a CLayout (c_layout.h). `nulAfterLast` stands for
    // `afterLast` when the layout asks for a zero after the bytes; empty where the text ends
    // with one already (a string literal's) or has one where there are no items.
    bool takesLayout = false;
    std::string_view nulAfterLast = {};

    // Whether the header states the number of bytes, so that it is needed before the text.
    constexpr bool CountFirst() const { return header.find("{count}") != std::string_view::npos; }
    // Whether the text declares the bytes under a name (-N), which then names the file.
    constexpr bool DeclaresName() const { return header.find("{name}") != std::string_view::npos; }
};

// The row of `format`.
const SourceForm& FormOf(OutputFormat format);
// Every row, in the order of OutputFormat.
std::span<const SourceForm> AllForms();
std::optional<OutputFormat> FormatByOption(std::string_view option);

// The item's text without separator or prefix.
std::string SpellItem(const ItemSpelling& spelling, std::uint8_t byte);

// `text` with every "{key}" replaced by `value`.
std::string Substitute(std::string_view text, std::string_view key, std::string_view value);

}  // namespace tarnwell
