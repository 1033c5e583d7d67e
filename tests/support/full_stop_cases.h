#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tarnwell::test {

// Messages as the core raises them, and as the user sees them: a full stop is added only
// after a character above it, so punctuation, blanks and quotes end a message as they are.
// Shared by the core's and the error box's tests. UTF-8.
inline const std::vector<std::pair<std::string, std::string>> kClosingFullStopCases = {
    {"", ""},
    {"Stream read error", "Stream read error."},
    {"Ends in a full stop.", "Ends in a full stop."},
    {"Ends in a blank ", "Ends in a blank "},
    {"Ends in !", "Ends in !"},
    {"Ends in \"quoted\"", "Ends in \"quoted\""},
    {"Ends in (parentheses)", "Ends in (parentheses)"},
    {"Ends in a comma,", "Ends in a comma,"},
    {"Ends in a hyphen-", "Ends in a hyphen-"},
    {"Ends in a slash/", "Ends in a slash/."},
    {"Ends in 0", "Ends in 0."},
    {"Ends in caf\xC3\xA9", "Ends in caf\xC3\xA9."},
};

}  // namespace tarnwell::test
