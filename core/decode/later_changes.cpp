/*
 * Finds code after an array that would give its name another value or change its items, and raises
 * there. Read drives a state machine: ReadCode collects words, and EndWord judges a finished word
 * by what came before it. Once that word is the array's name, the states AfterName, AfterDot and
 * Method look at what follows it. The flags for statements, loops and target lists last from word
 * to word, until ReadPunctuation clears them where the statement ends.
 */
#include "core/decode/later_changes.h"

#include <algorithm>

#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

// The operators that assign to the name before them; "==", "<=" and "=>" do not.
constexpr char kAssignments[] = "= := += -= *= /= //= %= **= @= &= |= ^= <<= >>= >>>= &&= ||= ?\?=";
constexpr char kOperatorCharacters[] = "=:+-*/%@&|^<>?!";
constexpr std::size_t kLongestOperator = 4;
// ReadMethod keeps up to 17 characters, so a longer name cannot be mistaken for a listed one of 16
// that it begins with.
constexpr std::size_t kLongestMethod = 16;
constexpr std::size_t kLongestKeyword = 8;  // "function"

}  // namespace

// Resets no reading state, and Read ignores everything while the name is empty, so this must come
// before the first character to be watched.
void LaterChanges::Watch(std::string name, const TextPosition& arrayAt) {
    name_ = std::move(name);
    arrayAt_ = arrayAt;
}

void LaterChanges::Read(char c, const TextPosition& where) {
    if (name_.empty()) return;
    switch (state_) {
        case State::AfterName:
            if (ReadAfterName(c, where)) return;
            break;
        case State::AfterDot:
            if (IsBlank(c)) return;
            if (IsWordCharacter(c)) {
                state_ = State::Method;
                method_.assign(1, c);
                return;
            }
            break;
        case State::Method:
            if (ReadMethod(c)) return;
            break;
        case State::Code:
            break;
    }
    // A state that does not take `c` hands it to ReadCode: in "f(d)" the ")" that ends AfterName
    // still closes its bracket.
    state_ = State::Code;
    ReadCode(c, where);
}

// After the name: blanks, then the characters of an operator, which may assign to it.
bool LaterChanges::ReadAfterName(char c, const TextPosition& where) {
    if (IsBlank(c) && operator_.empty()) return true;
    if (IsOneOf(c, kOperatorCharacters) && operator_.size() < kLongestOperator) {
        operator_ += c;
        return true;
    }
    // In "d += b" the blank after "+=" ends the operator and the match raises; "d == b" matches
    // nothing and is read on as code.
    if (IsListed(kAssignments, operator_)) FailAssigned(nameAt_);
    // "d, x = ..." and "d: bytes = ...": an "=" before the statement ends assigns.
    if (syntax_.targetLists && depth_ == 0 &&
        ((operator_.empty() && c == ',') || operator_ == ":")) {
        inTargetList_ = true;
        targetAt_ = nameAt_;
    }
    if (operator_.empty() && c == '.') {
        state_ = State::AfterDot;
        dotAt_ = where;
        return true;
    }
    return false;
}

bool LaterChanges::ReadMethod(char c) {
    if (IsWordCharacter(c)) {
        if (method_.size() <= kLongestMethod) method_ += c;
        return true;
    }
    if (IsListed(syntax_.mutatingMethods, method_))
        Fail(dotAt_, Quoted("." + method_) + " changes the items of the array");
    return false;
}

void LaterChanges::ReadCode(char c, const TextPosition& where) {
    // Runs before lastCharacter_ takes `c`, since it needs the character before `c` to tell "="
    // from "<=".
    if (inTargetList_) ReadTargetList(c);
    lastCharacter_ = c;
    if (IsWordCharacter(c)) {
        if (!inWord_) {
            inWord_ = true;
            word_.clear();
            wordAt_ = where;
            dotBefore_ = lastToken_ == '.';
        }
        // One character past the limit is kept: with the name "d", the word "functional" is held
        // as "functiona" and does not pass for "function".
        if (word_.size() <= std::max(name_.size(), kLongestKeyword)) word_ += c;
        lastToken_ = c;
        return;
    }
    if (inWord_) {
        // Cleared first because EndWord may pass `c` back to ReadCode, which would otherwise end
        // the same word again.
        inWord_ = false;
        if (EndWord(c, where)) return;
    }
    ReadPunctuation(c);
    if (!IsBlank(c)) lastToken_ = c;
}

// A word has ended before `c`. Returns true where it was the array's name, read on from
// `c` as what may follow the name.
bool LaterChanges::EndWord(char c, const TextPosition& where) {
    const bool named = word_ == name_ && !dotBefore_;
    if (named) {
        if (bindsNextWord_ || bindsStatement_ || bindsLoopTargets_) FailAssigned(wordAt_);
        // Still Open only where the name is the first word after "(": "copy(d, s)" raises, but in
        // "copy(s, d)" the "s" has reset it.
        if (call_ == Call::Open)
            Fail(callAt_, Quoted(callWord_) + " changes the items of the array");
    }
    bindsNextWord_ = false;
    call_ = Call::None;
    if (named) {
        if (!syntax_.nameAssignedAgain) return false;
        state_ = State::AfterName;
        operator_.clear();
        nameAt_ = wordAt_;
        Read(c, where);
        return true;
    }
    if (dotBefore_) return false;  // "x.as", a member's name
    if (IsListed(syntax_.nameBindingWords, word_)) {
        bindsNextWord_ = true;
    } else if (syntax_.loopTargets && word_ == "for" &&
               (depth_ == 0 || !syntax_.lineEndsStatement)) {
        // Not Python's comprehensions, inside brackets, whose names are their own.
        bindsLoopTargets_ = true;
    } else if (word_ == "in" || word_ == "of") {
        // What follows is read, not bound: "for x in d" passes, while "for d in x" has raised
        // before "in".
        bindsLoopTargets_ = false;
    } else if (depth_ == 0 && IsListed(syntax_.statementBindingWords, word_)) {
        bindsStatement_ = true;
    } else if (IsListed(syntax_.mutatingCalls, word_)) {
        call_ = Call::Word;
        callWord_ = word_;
        callAt_ = wordAt_;
    }
    return false;
}

void LaterChanges::ReadPunctuation(char c) {
    if (IsBlank(c) && c != '\n') return;
    if (call_ == Call::Word && c == '(')
        call_ = Call::Open;
    else if (!IsBlank(c))
        call_ = Call::None;
    if (c != '\n') bindsNextWord_ = bindsNextWord_ && c == '*';  // "function* d"
    if (IsOneOf(c, "([{")) {
        ++depth_;
    } else if (IsOneOf(c, ")]}")) {
        // A closer whose opener stands before the code read here leaves the depth at 0 instead of
        // wrapping the unsigned count.
        if (depth_ > 0) --depth_;
    } else if (c == ';' || (c == '\n' && syntax_.lineEndsStatement && depth_ == 0)) {
        // The statement ends, and so does a loop's header ("for (i = 0; ...").
        bindsStatement_ = false;
        bindsLoopTargets_ = false;
        inTargetList_ = false;
    }
}

// Python's targets: an "=" that is not part of "==", "<=", ">=" or "!=" assigns to them.
void LaterChanges::ReadTargetList(char c) {
    if (assignmentMayFollow_) {
        // In "d, x == y" the second "=" only clears the flag; in "d, x = y" the blank after "="
        // raises, pointing at "d".
        assignmentMayFollow_ = false;
        if (c != '=') FailAssigned(targetAt_);
        return;
    }
    if (c == '=' && depth_ == 0 && !IsOneOf(lastCharacter_, "=<>!")) assignmentMayFollow_ = true;
}

void LaterChanges::FailAssigned(const TextPosition& where) const {
    Fail(where, Quoted(name_) + " is assigned again after the array");
}

void LaterChanges::Fail(const TextPosition& where, const std::string& what) const {
    FailAt(where, what + " at line " + std::to_string(arrayAt_.line) + ", column " +
                      std::to_string(arrayAt_.column) + ": only the array itself is read");
}

}  // namespace tarnwell
