#pragma once

#include <string_view>

namespace tarnwell {

// How a language spells an array of bytes, as far as reading one back needs: its comments,
// its strings, where the array opens and closes, and how a byte is written in it. One
// reader (SourceReader) reads every language from such a description.
struct SourceSyntax {
    // The language's name in messages ("\"09\" is not a valid C integer").
    std::string_view language;

    // Comments: a line comment's opener and up to two kinds of block comment, each opener
    // and closer one or two characters long; empty where the language has none.
    std::string_view lineComment;
    std::string_view blockOpen, blockClose;
    std::string_view otherBlockOpen, otherBlockClose;

    // Block comments inside block comments: read as one comment each (Rust), refused where
    // the language's modes differ on them (Free Pascal), or not seen (C: "/*" in a comment).
    enum class Nesting { None, Nests, Refused } nesting = Nesting::None;
    // Pascal: compiler directives ("{$IFDEF X}") that can change what the compiler reads, as
    // words after the "$", blank-separated; refused.
    std::string_view refusedDirectives;
    // C, C#: preprocessor directives that choose what the compiler reads ("#if 0"), as words
    // after a "#" that begins a line, blank-separated; refused. Others ("#include") are
    // read past.
    std::string_view conditionalDirectives;
    // Java: "\u" escapes are read before comments and strings end; refused.
    bool unicodeEscapesFirst = false;

    // Strings and character literals in the text around the array, skipped whole so that
    // what they hold does not count: their quotes, and whether "\" escapes in them; not in
    // those opened by one of rawQuotes (Go's raw strings).
    std::string_view quotes;
    bool backslashEscapes = true;
    std::string_view rawQuotes;

    // Where the array opens: the first opener, or (in the languages that open blocks before
    // it) the first after an "=". An opener right after another one wraps the array in both,
    // as "new Uint8Array([...])" does. Each opener pairs with the closer at the same place.
    bool opensAfterEquals = true;
    // Characters after which an opener opens an array too, "=" or not (Java's "new byte[] {").
    std::string_view opensAfter;
    // Where not empty: what may stand between the "=" and the items, blanks between words
    // as one, "|" between them ("new Uint8Array(["), "#" for a length in digits, which the
    // array pads to ("[#]byte{"). An opener after anything else is a
    // call that makes something else ("Buffer.alloc(2, 7)"), passed over; an opener that
    // only begins one of them must be followed by the rest.
    std::string_view arrayCalls;
    // The element type, as its words in the declaration (from its last ";", "{" or "}") tell
    // it: where byteTypes is not empty, one of them must name it, right before the last "["
    // where byteTypeBeforeBracket ("byte[]"), anywhere else ("[u8; 3]"); none of otherTypes
    // may stand in it ("short d[]"). A declaration of any other type is passed over.
    std::string_view byteTypes;
    bool byteTypeBeforeBracket = false;
    std::string_view otherTypes;
    bool typesIgnoreCase = false;  // Pascal: otherTypes in lower case match any case
    // C: a length declared in brackets ("d[4]", "std::array<T, 4>"), which the compiler
    // pads the items to with zeros; fewer than the items is an error.
    bool declaredLengths = false;
    // Python, JavaScript: the name the array is assigned to may be assigned again after it
    // ("d += bytes(3)"), which is refused, and so are the methods that change its items.
    bool nameAssignedAgain = false;
    std::string_view mutatingMethods;
    // Words after which the next name is bound anew ("def d", "as d"), words that bind the
    // names up to their statement's end ("import d", "del d"), and whether a "for" binds its
    // targets up to "in" or "of". Python: names before an "=" at a statement's top level
    // behind a "," or ":" ("x, d = ...", "d: bytes = ...") are assigned too.
    std::string_view nameBindingWords;
    std::string_view statementBindingWords;
    bool loopTargets = false;
    bool targetLists = false;
    // Go: calls that write into the array passed first ("copy(d[:], ...)").
    std::string_view mutatingCalls;
    // Python: a line break ends a statement (an "=" before it does not open the array).
    bool lineEndsStatement = false;
    std::string_view openers;
    std::string_view closers;
    // C: the array's "}" needs a ";", and text after it is declarations without braces.
    bool semicolonAfterClose = false;
    // Characters that, after the array, can only begin a second one; a second array opened
    // as the first one was is refused too.
    std::string_view trailerForbids;
    // Java: every array in the text, in order, as the parts of one. A text without any must
    // at least join no parts ("= join()", blanks aside), as this program's form for no bytes
    // does: "byte[] d = new byte[4];" lists no bytes, and is not read as none.
    bool manyArrays = false;
    std::string_view arrayType;
    // C forbids an empty initialiser: our c-array form writes no bytes as the one item 0,
    // with a length "= 0;" declared after the array.
    bool zeroItemWhenEmpty = false;

    // Items: numbers separated by ",", or (Python) bytes literals side by side.
    bool bytesLiterals = false;

    // String literals that list the bytes, side by side: what messages call one, the letters
    // that may begin one (at most literalLettersMost, no letter twice in a row), the
    // prefixes of them that are read (lower case, blank-separated; an "r" makes a literal
    // raw), and whether a literal without a prefix is one (C: any prefix is refused).
    std::string_view literalName = "bytes literal";
    std::string_view literalQuotes = "\"'";
    std::string_view literalLetters = "bBrR";
    std::string_view literalPrefixes = "b br rb";
    std::size_t literalLettersMost = 2;
    bool plainLiterals = false;
    // C: a string literal is the array where the token before the "=" is one of these
    // ("char data[] = "), and not a pointer's initialiser; the first in braces is one too.
    std::string_view literalOpensAfter;
    // Escapes: each letter after a "\" followed by the character it stands for; those that
    // are refused by name (C's universal character names); and whether "\x" takes every
    // hexadecimal digit after it, as C's does, or two.
    std::string_view escapes = "\\\\''\"\"a\ab\bf\fn\nr\rt\tv\v";
    std::string_view unreadEscapes;
    bool hexEscapeTakesEveryDigit = false;
    // C: a "\" at the end of a line joins it to the next, anywhere in the text, before the
    // text is cut into tokens.
    bool lineSplices = false;

    // Numbers. Base prefixes after a "0" (x, o, b, either case), or a sign before the
    // digits (Pascal's $, &, %); what a leading 0 means; the separator allowed between
    // digits; the suffixes allowed, blank-separated.
    bool hexPrefix = true;
    bool octalPrefix = false;
    bool binaryPrefix = true;
    enum class LeadingZero { Octal, Decimal, Refused } leadingZero = LeadingZero::Decimal;
    std::string_view hexSign, octalSign, binarySign;
    char digitSeparator = '\0';
    bool separatorAtEnds = false;     // Rust: "0x_ff_"
    bool separatorAfterBase = false;  // Go, C#: "0x_ff"
    std::string_view suffixes;
    bool suffixCaseMatters = false;
    // "(byte) 0xFF" (C#, Java); Java's bytes are signed, so -128 to -1 stand for 128 to 255.
    bool casts = false;
    bool negatives = false;
};

extern const SourceSyntax kCSyntax;
extern const SourceSyntax kCArraySyntax;
extern const SourceSyntax kCppSyntax;
extern const SourceSyntax kRustSyntax;
extern const SourceSyntax kPythonSyntax;
extern const SourceSyntax kGoSyntax;
extern const SourceSyntax kCSharpSyntax;
extern const SourceSyntax kJavaSyntax;
extern const SourceSyntax kJsSyntax;
extern const SourceSyntax kPascalSyntax;
extern const SourceSyntax kCStringSyntax;

}  // namespace tarnwell
