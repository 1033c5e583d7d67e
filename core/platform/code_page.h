#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarnwell {

// The ANSI code page is the character set of the locale, read once at start-up, after
// setlocale(LC_CTYPE, "") (or LC_ALL). Until then it is UTF-8.
void InitializeAnsiCodePage();
// Pins the code page to a character set iconv knows, such as "CP1252" or "UTF-8".
void SetAnsiCodePage(std::string charset);
std::string AnsiCodePage();

// UTF-8 text in the ANSI code page: ASCII unchanged, other characters by best fit where
// one is defined, else "?".
std::string ToAnsiCodePage(std::string_view utf8);
// Text in the ANSI code page (as the command line receives it) as UTF-8. Text that is no
// text there but is UTF-8 is taken as UTF-8: what a UTF-8 terminal sends under LC_ALL=C.
// Otherwise a byte that is no character there becomes "?".
std::string AnsiCodePageToUtf8(std::string_view text);

// The characters of UTF-8 text that the ANSI code page has no exact form for (which
// ToAnsiCodePage writes by best fit or as "?"), each once, in order of appearance.
std::vector<std::string> CharactersWithoutExactForm(std::string_view utf8);

}  // namespace tarnwell
