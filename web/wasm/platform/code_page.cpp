// The browser's side of core/platform/code_page.h. A page's text is UTF-8 and so is every text
// the converter makes there: the code page is UTF-8 and cannot be changed, and nothing needs
// converting, only mending where the text is not UTF-8.
#include "core/platform/code_page.h"

#include "core/platform/utf8.h"

namespace tarnwell {

namespace {

constexpr char kCodePage[] = "UTF-8";

}  // namespace

void InitializeAnsiCodePage() {}

// The browser has no other character set to pin.
void SetAnsiCodePage(std::string) {}

std::string AnsiCodePage() { return kCodePage; }

std::string ToAnsiCodePage(std::string_view utf8) { return RepairUtf8(utf8, "?"); }

std::string AnsiCodePageToUtf8(std::string_view text) { return RepairUtf8(text, "?"); }

// UTF-8 has an exact form for every character.
std::vector<std::string> CharactersWithoutExactForm(std::string_view) { return {}; }

}  // namespace tarnwell
