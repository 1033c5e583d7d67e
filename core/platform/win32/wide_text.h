#pragma once

#include <string>
#include <string_view>

// UTF-16, as Windows' wide calls take it, and UTF-8, as the core carries text. What the
// Win32 side shares; not offered to the core.
namespace tarnwell {

// Text in a code page as UTF-16; a byte that is no character there becomes U+FFFD.
std::wstring ToWide(std::string_view text, unsigned codePage);
// UTF-16 in a code page; a character it lacks becomes its best fit or "?".
std::string FromWide(std::wstring_view text, unsigned codePage);

inline std::wstring Utf8ToWide(std::string_view utf8) { return ToWide(utf8, 65001); }
inline std::string WideToUtf8(std::wstring_view wide) { return FromWide(wide, 65001); }

}  // namespace tarnwell
