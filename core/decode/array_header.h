#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/forms/source_syntax.h"

namespace tarnwell {

// The text before the array (declarations, a type, a call), read only as far as finding
// where the array opens.
class ArrayHeader {
  public:
    // What a character of the header is to the structure's reader.
    enum class Token : std::uint8_t {
        Other,
        String,         // opens a string, skipped whole
        Opener,         // opens the array
        PassedOver,     // would open it, but in a call or a type whose array is not read
        PartCall,       // Java: the "(" of "partN(" after an "=", as BYTES joins the parts
        StaticBlock,    // Java: the "{" of "static {", code that may change the arrays
        InstanceBlock,  // Java: a "{" after a member, an instance initializer's
        LiteralQuote,   // opens a string literal that is the array (C's "char x[] = \"...\"")
        LiteralLetter,  // may begin the letters of a literal that is the array (b"...")
    };

    explicit ArrayHeader(const SourceSyntax& syntax) : syntax_(syntax) {}

    // Reads the header's next character outside comments and strings.
    Token Read(char c);
    // Whether a string literal here is the array: after "char data[] =" and the like.
    bool LiteralOpensHere() const;
    // Letters that seemed to begin a literal were a name's: it goes on.
    void AfterName() { afterWord_ = true; }
    // Java: the array that `closer` ended was one part; the next part's header follows.
    void AfterArray(char closer);
    // The word before the last "=" ("d" of "d = b'a'"), or empty.
    const std::string& AssignedName() const { return assignedName_; }
    // Whether the header named the array's type (Java's "byte[]").
    bool NamedArrayType() const { return namedArrayType_; }
    // Java: the N of the method "partN()" whose body this is, or of the part just called
    // (PartCall); -1 where none.
    std::int64_t Part() const { return part_; }
    // The number of bytes the declaration declares (C's "d[4]", "d[2][2]",
    // "std::array<T, 4>", Go's "[4]byte{"), at most 2^40, or -1 where it declares none, or
    // one not written in digits.
    std::int64_t DeclaredLength() const { return declaredUnknown_ ? -1 : declared_; }
    // C: where the first length is left to the items ("d[][2]"), the bytes of one of its
    // elements, a multiple of which the array holds; else 1.
    std::int64_t ElementLength() const { return declaredUnknown_ && declared_ > 1 ? declared_ : 1; }
    // Whether it declares a length in other words than digits ("d[N]"), which is not read.
    bool LengthUnread() const { return lengthUnread_; }
    // C++: whether the last length was a template's ("std::array<T, 4>"), whose one member
    // is the array: a second pair of braces around the items is that member's.
    bool LengthInTemplate() const { return lengthInTemplate_; }
    // Whether DeclaredLength() is the cap rather than the length the text declares.
    bool LengthCapped() const;
    // The opener that must follow the one just read ("[" after "new Uint8Array("), if any.
    char WrapDue() const { return wrapDue_; }

  private:
    void Remember(char c);
    void AddToCall(char c);
    void ReadWord(char c, char lastToken);
    void EndDeclaration();
    void ReadLength(char c);
    bool OpensArray();

    const SourceSyntax& syntax_;
    bool sawEquals_ = false;
    char tokenBeforeEquals_ = 0;
    bool afterWord_ = false;            // the last character was part of a word
    char lastToken_ = 0;                // the last character outside blanks and comments
    std::array<char, 8> lastTokens_{};  // the last few of them, the latest last
    bool namedArrayType_ = false;
    // What stands after the last "=", blanks between words as one; its first characters.
    std::string call_;
    bool blankInCall_ = false;
    char wrapDue_ = 0;
    // The declaration's words: the one being read (its first characters), the last one, and
    // what they said of the element type.
    std::string word_;
    std::string lastWord_;
    std::string assignedName_;
    bool byteType_ = false;
    bool otherType_ = false;
    std::uint8_t brackets_ = 0;  // "[" not yet closed in it
    std::int64_t part_ = -1;
    // The digits in the brackets, or after the "," of "std::array<T, N>", being read.
    std::int64_t declared_ = -1;
    bool declaredUnknown_ = false;
    bool lengthUnread_ = false;
    bool lengthInTemplate_ = false;
    std::int64_t digits_ = 0;
    bool onlyDigits_ = false;
    bool readingDigits_ = false;
};

}  // namespace tarnwell
