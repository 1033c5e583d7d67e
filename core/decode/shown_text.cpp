/*
 * Builds the printable pieces of messages: ShowCharacter escapes one character, ShowText and
 * Describe build on it, and Quoted only adds the outer quotes.
 */
#include "core/decode/shown_text.h"

namespace tarnwell {

std::string ShowCharacter(char c) {
    switch (c) {
        case '\t':
            return "\\t";
        case '\r':
            return "\\r";
        case '\n':
            return "\\n";
        case '"':
            return "\\\"";
        case '\\':
            return "\\\\";
    }
    // Unsigned, since a negative char would index kDigits out of range; 0xE9 gives "\xE9".
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) return std::string(1, c);
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 15];
}

std::string ShowText(std::string_view text) {
    std::string shown;
    for (char c : text) {
        // Bytes from 0x80 up stay as they are, so a multi-byte UTF-8 character is not split into
        // escapes.
        if (static_cast<unsigned char>(c) >= 0x80)
            shown += c;
        else
            shown += ShowCharacter(c);
    }
    return shown;
}

std::string Quoted(std::string_view shown) {
    std::string quoted;
    quoted.reserve(shown.size() + 2);
    quoted.append(1, '"').append(shown).append(1, '"');
    return quoted;
}

// Does not escape `c`, unlike Describe.
std::string QuotedCharacter(char c) { return Quoted(std::string(1, c)); }

std::string Describe(char c) {
    switch (c) {
        case ' ':
            return "a blank";
        case '\t':
            return "a tab";
        case '\r':
        case '\n':
            return "a line break";
    }
    return Quoted(ShowCharacter(c));
}

// `length_` counts past the 16 characters kept, so "..." appears from the 17th on.
std::string TokenText::QuotedAsRead() const {
    return Quoted(first_ + (length_ > first_.size() ? "..." : ""));
}

std::string TokenText::QuotedShown() const {
    return Quoted(ShowText(first_) + (length_ > first_.size() ? "..." : ""));
}

}  // namespace tarnwell
