#pragma once

#include <string>
#include <string_view>

namespace tarnwell::cli {

// A file name as the command line shows it in a message, quoted as coreutils quotes names
// (its shell-escape-always style): 'logo.png', "it's", and control characters and bytes that
// are no printable character in the locale as $'\ooo' pieces, as in ''$'\033''[31mRED'.
// Names that differ show differently, none can drive the terminal, and a shell reads each
// back as the name. Characters are judged by the locale's LC_CTYPE.
std::string QuotedName(std::string_view name);

// A path in one of the core's messages, which shows it in double quotes ("Cannot open file
// "/home/ann/logo.png". ..."): so still where the name holds only printable characters,
// else as QuotedName shows it.
std::string QuotedPathInMessage(std::string_view path);

}  // namespace tarnwell::cli
