#pragma once

#include <cstdint>
#include <string>

#include "core/decode/text_position.h"
#include "core/forms/source_syntax.h"

namespace tarnwell {

// Python, JavaScript and Go: statements after the array that give its name another value
// ("d += bytes(3)", "for d in ...", "import os as d") or change its items ("d.fill(7)",
// "copy(d[:], s)") are refused at their place: what the name holds once the text has run is
// no longer the array that was read. Reads the trailer's code, a character at a time.
class LaterChanges {
  public:
    explicit LaterChanges(const SourceSyntax& syntax) : syntax_(syntax) {}

    // Whether a text of this syntax is watched at all.
    static bool Watches(const SourceSyntax& syntax) {
        return syntax.nameAssignedAgain || !syntax.mutatingCalls.empty();
    }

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
    // What a mutating call has read so far: its word, its "(".
    enum class Call : std::uint8_t { None, Word, Open };

    bool ReadAfterName(char c, const TextPosition& where);
    bool ReadMethod(char c);
    void ReadCode(char c, const TextPosition& where);
    bool EndWord(char c, const TextPosition& where);
    void ReadPunctuation(char c);
    void ReadTargetList(char c);
    [[noreturn]] void FailAssigned(const TextPosition& where) const;
    [[noreturn]] void Fail(const TextPosition& where, const std::string& what) const;

    const SourceSyntax& syntax_;
    std::string name_;
    TextPosition arrayAt_;
    State state_ = State::Code;
    std::string word_;  // the word being read, as far as it may be the name or a keyword
    bool inWord_ = false;
    bool dotBefore_ = false;  // the word is a member's ("x.d")
    char lastToken_ = 0;      // the last character but blanks
    char lastCharacter_ = 0;
    std::uint32_t depth_ = 0;  // brackets open
    TextPosition wordAt_;
    TextPosition nameAt_;
    TextPosition dotAt_;
    std::string operator_;  // the characters of an operator after the name
    std::string method_;
    // Where the name is bound anew if it comes: the next word, the statement, a loop's
    // targets, the targets before an "=".
    bool bindsNextWord_ = false;
    bool bindsStatement_ = false;
    bool bindsLoopTargets_ = false;
    bool inTargetList_ = false;
    bool assignmentMayFollow_ = false;  // an "=" in a target list, unless "=" follows
    TextPosition targetAt_;
    Call call_ = Call::None;
    std::string callWord_;
    TextPosition callAt_;
};

}  // namespace tarnwell
