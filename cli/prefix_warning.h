#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnwell::cli {

// The text is written in the locale's character set. When the prefix (UTF-8) has characters
// that set cannot hold, they are written by best fit or as "?", and this says so in one
// line: which characters, in which character set, and the prefix as written.
std::optional<std::string> PrefixWarning(std::string_view utf8Prefix);

}  // namespace tarnwell::cli
