/*
 * Builds the warning from the list of characters without an exact form; an empty list means no
 * warning.
 */
#include "cli/prefix_warning.h"

#include <cstdio>

#include "cli/quoted_name.h"
#include "cli/system_console.h"
#include "core/platform/code_page.h"

namespace tarnwell::cli {

namespace {

// Takes one character of two to four bytes. The lead byte gives its low 5, 4 or 3 bits and each
// later byte six more: E2 86 92 gives 2, then 0x86, then 0x2192.
char32_t CodePoint(std::string_view utf8Character) {
    const auto lead = static_cast<unsigned char>(utf8Character.front());
    char32_t value = utf8Character.size() == 2   ? lead & 0x1F
                     : utf8Character.size() == 3 ? lead & 0x0F
                                                 : lead & 0x07;
    for (char c : utf8Character.substr(1))
        value = value << 6 | (static_cast<unsigned char>(c) & 0x3F);
    return value;
}

// "U+2192 (→)": the number names it whatever the terminal shows; the character itself only
// where it is no control character.
std::string Named(const std::string& character) {
    const char32_t value = CodePoint(character);
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(value));
    // U+0080 to U+009F are control characters too, so 0xA0 is the first value shown as itself.
    return value >= 0xA0 ? std::string(number) + " (" + character + ")" : std::string(number);
}

}  // namespace

std::optional<std::string> PrefixWarning(std::string_view utf8Prefix) {
    const std::vector<std::string> missing = CharactersWithoutExactForm(utf8Prefix);
    if (missing.empty()) return std::nullopt;
    std::string names;
    for (const std::string& character : missing) {
        if (!names.empty()) names += ", ";
        names += Named(character);
    }
    // The prefix is converted first and quoted last, so the message shows the substitutes that
    // will really be written.
    return "warning: the character set " + AnsiCodePage() + " has no " + names +
           "; the prefix is written as " +
           QuotedName(AnsiTextForMessage(ToAnsiCodePage(utf8Prefix)));
}

}  // namespace tarnwell::cli
