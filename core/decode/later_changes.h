#pragma once

#include <cstdint>
#include <string>

#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// Python and JavaScript: statements after the array that give its name another value
// ("d += bytes(3)", "d = d.subarray(1)") or change its items ("d.fill(7)") are refused at
// their place: what the name holds once the text has run is no longer the array that was
// read. Reads the trailer's code, a character at a time.
class LaterChanges {
  public:
    explicit LaterChanges(const SourceSyntax& syntax) : syntax_(syntax) {}

    // The name the array was assigned to, if any, and where the array opened.
    void Watch(std::string name, const TextPosition& arrayAt);
    // The next character of code after the array; raises where it changes the array.
    void Read(char c, const TextPosition& where);

  private:
    enum class State : std::uint8_t {
        Code,
        AfterName,  // the array's name: an assignment's operator may follow
        AfterDot,   // "name.": a method's name may follow
        Method,     // its characters
    };

    bool ReadAfterName(char c, const TextPosition& where);
    bool ReadMethod(char c);
    void ReadCode(char c, const TextPosition& where);
    [[noreturn]] void Fail(const TextPosition& where, const std::string& what) const;

    const SourceSyntax& syntax_;
    std::string name_;
    TextPosition arrayAt_;
    State state_ = State::Code;
    std::string word_;  // the word being read, as far as it may be the name
    bool inWord_ = false;
    bool dotBefore_ = false;  // the word is a member's ("x.d")
    char lastToken_ = 0;      // the last character but blanks
    TextPosition wordAt_;
    TextPosition nameAt_;
    TextPosition dotAt_;
    std::string operator_;  // the characters of an operator after the name
    std::string method_;
};

}  // namespace tarnwell
