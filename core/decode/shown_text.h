#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnwell {

// How the readers show the characters they read in their messages.

// A character of the text: control characters and bytes above ASCII (which may be a piece
// of a character) as escapes.
std::string ShowCharacter(char c);
// The user's own text (the prefix) as given, with only control characters escaped.
std::string ShowText(std::string_view text);
std::string Quoted(std::string_view shown);
std::string QuotedCharacter(char c);
// A character as a message names it: "a blank", "a line break", "\"x\"".
std::string Describe(char c);

inline constexpr char kEndOfText[] = "the end of the text";

// A token (a number, an escape, digits without their prefix) as a message quotes it: its
// first characters, and "..." where it ran on past them.
class TokenText {
  public:
    void Start(char c) {
        first_.assign(1, c);
        length_ = 1;
    }
    void Add(char c) {
        if (first_.size() < kQuotedLength) first_ += c;
        ++length_;
    }
    std::size_t Length() const { return length_; }

    // As it was read ("\x41B" is an escape, not an escaped backslash).
    std::string QuotedAsRead() const;
    // Shown as ShowText shows the user's text.
    std::string QuotedShown() const;

  private:
    static constexpr std::size_t kQuotedLength = 16;
    std::string first_;
    std::size_t length_ = 0;
};

}  // namespace tarnwell
