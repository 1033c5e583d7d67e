#include "core/decode/later_changes.h"

#include "core/decode/shown_text.h"
#include "core/decode/syntax_words.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

// The operators that assign to the name before them; "==", "<=" and "=>" do not.
constexpr char kAssignments[] = "= := += -= *= /= //= %= **= @= &= |= ^= <<= >>= >>>= &&= ||= ?\?=";
constexpr char kOperatorCharacters[] = "=:+-*/%@&|^<>?!";
constexpr std::size_t kLongestOperator = 4;
constexpr std::size_t kLongestMethod = 16;

}  // namespace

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
    if (IsListed(kAssignments, operator_))
        Fail(nameAt_, Quoted(name_) + " is assigned again after the array");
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
    if (IsWordCharacter(c)) {
        if (!inWord_) {
            inWord_ = true;
            word_.clear();
            wordAt_ = where;
            dotBefore_ = lastToken_ == '.';
        }
        if (word_.size() <= name_.size()) word_ += c;
        lastToken_ = c;
        return;
    }
    if (inWord_) {
        inWord_ = false;
        if (word_ == name_ && !dotBefore_) {
            state_ = State::AfterName;
            operator_.clear();
            nameAt_ = wordAt_;
            Read(c, where);
            return;
        }
    }
    if (!IsBlank(c)) lastToken_ = c;
}

void LaterChanges::Fail(const TextPosition& where, const std::string& what) const {
    FailAt(where, what + " at line " + std::to_string(arrayAt_.line) + ", column " +
                      std::to_string(arrayAt_.column) + ": only the array itself is read");
}

}  // namespace tarnwell
