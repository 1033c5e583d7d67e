#pragma once

#include <algorithm>
#include <string_view>

namespace tarnwell {

// How the source readers look characters and words up in a SourceSyntax's lists.

inline bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

inline char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// Whether `word` is one of the blank-separated `words` ("u l ul lu").
inline bool IsListed(std::string_view words, std::string_view word) {
    while (!words.empty()) {
        const std::size_t blank = std::min(words.find(' '), words.size());
        if (words.substr(0, blank) == word) return true;
        words.remove_prefix(std::min(blank + 1, words.size()));
    }
    return false;
}

}  // namespace tarnwell
