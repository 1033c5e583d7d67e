#include "core/forms/source_syntax.h"

namespace tarnwell {

namespace {

using LeadingZero = SourceSyntax::LeadingZero;

constexpr SourceSyntax CFamily(std::string_view language, std::string_view suffixes) {
    SourceSyntax syntax;
    syntax.language = language;
    syntax.lineComment = "//";
    syntax.blockOpen = "/*";
    syntax.blockClose = "*/";
    syntax.quotes = "\"'";
    syntax.opensAfterEquals = true;
    syntax.openers = "{";
    syntax.closers = "}";
    syntax.trailerForbids = "{";
    syntax.digitSeparator = '_';
    syntax.suffixes = suffixes;
    return syntax;
}

constexpr SourceSyntax C(std::string_view language) {
    SourceSyntax syntax = CFamily(language, "u l ul lu ll ull llu");
    // Any declaration may come before the array, and nothing else that opens a brace.
    syntax.opensAfterEquals = false;
    syntax.semicolonAfterClose = true;
    syntax.trailerForbids = "{}";
    // Not "unsigned char" nor "uint8_t", which any typedef can stand for ("BYTE"), but the
    // types of wider elements.
    syntax.otherTypes =
        "short int long float double bool wchar_t char16_t char32_t int16_t uint16_t int32_t "
        "uint32_t int64_t uint64_t size_t";
    syntax.declaredLengths = true;
    syntax.lineSplices = true;  // "// a comment \" goes on on the next line
    syntax.conditionalDirectives = "if ifdef ifndef elif elifdef elifndef else endif";
    syntax.leadingZero = LeadingZero::Octal;
    syntax.digitSeparator = '\'';  // C++14 and C23
    return syntax;
}

// The C byte array takes a prefix, written before every byte as it is: a "\" and a line break
// in it are the prefix's own, so its lines are not joined as a compiler would join them.
constexpr SourceSyntax CByteArray() {
    SourceSyntax syntax = C("C");
    syntax.lineSplices = false;
    return syntax;
}

constexpr SourceSyntax CArray() {
    SourceSyntax syntax = C("C");
    syntax.zeroItemWhenEmpty = true;
    return syntax;
}

// A string literal, or else a C array in braces.
constexpr SourceSyntax CString() {
    SourceSyntax syntax = C("C");
    syntax.literalName = "string literal";
    syntax.literalQuotes = "\"";
    syntax.literalLetters = "uUL8R";
    syntax.literalPrefixes = "";
    syntax.literalLettersMost = 3;  // u8R
    syntax.plainLiterals = true;
    // "char data[] = ", or "char data[] __attribute__((aligned(4))) = ".
    syntax.literalOpensAfter = "])";
    syntax.escapes = "\\\\''\"\"??a\ab\bf\fn\nr\rt\tv\v";
    syntax.unreadEscapes = "uU";
    syntax.hexEscapeTakesEveryDigit = true;
    syntax.lineSplices = true;
    return syntax;
}

constexpr SourceSyntax Rust() {
    SourceSyntax syntax = CFamily("Rust", "u8");
    syntax.quotes = "\"";  // a "'" may begin a lifetime
    syntax.nesting = SourceSyntax::Nesting::Nests;
    syntax.openers = "[";  // the first "[" may be the type's
    syntax.closers = "]";
    syntax.trailerForbids = "[";
    syntax.byteTypes = "u8";  // "let d = [1, 2]" is of i32
    syntax.octalPrefix = true;
    syntax.separatorAtEnds = true;
    syntax.suffixCaseMatters = true;
    return syntax;
}

constexpr SourceSyntax Python() {
    SourceSyntax syntax;
    syntax.language = "Python";
    syntax.lineComment = "#";
    syntax.quotes = "\"'";
    syntax.openers = "(";
    syntax.closers = ")";
    syntax.arrayCalls = "(";  // not "x + (b'a')" nor "bytes.fromhex(...)"
    syntax.lineEndsStatement = true;
    syntax.nameAssignedAgain = true;
    syntax.nameBindingWords = "as def class case";
    syntax.statementBindingWords = "import del";
    syntax.loopTargets = true;
    syntax.targetLists = true;
    syntax.bytesLiterals = true;
    return syntax;
}

constexpr SourceSyntax Go() {
    SourceSyntax syntax = CFamily("Go", "");
    syntax.separatorAfterBase = true;
    syntax.quotes = "\"'`";
    syntax.rawQuotes = "`";
    // Of bytes only, not []uint16; an array of a length pads to it ("[4]byte{1, 2}").
    syntax.arrayCalls = "[]byte{|[]uint8{|[...]byte{|[...]uint8{|[#]byte{|[#]uint8{";
    syntax.octalPrefix = true;
    syntax.leadingZero = LeadingZero::Octal;
    syntax.mutatingCalls = "copy append";  // append writes into the array's spare room
    return syntax;
}

constexpr SourceSyntax CSharp() {
    SourceSyntax syntax = CFamily("C#", "u l ul lu");
    syntax.byteTypes = "byte";  // not sbyte[], nor ushort[]
    syntax.byteTypeBeforeBracket = true;
    syntax.conditionalDirectives = "if elif else endif";
    syntax.separatorAfterBase = true;
    syntax.casts = true;
    return syntax;
}

constexpr SourceSyntax Java() {
    SourceSyntax syntax = CFamily("Java", "l");
    // This program's Java form returns "new byte[] { ... }" from one method per part.
    syntax.opensAfter = "]";
    syntax.byteTypes = "byte";  // not int[], nor short[]
    syntax.byteTypeBeforeBracket = true;
    syntax.manyArrays = true;
    syntax.arrayType = "=join()";
    syntax.unicodeEscapesFirst = true;
    syntax.leadingZero = LeadingZero::Octal;
    syntax.casts = true;
    syntax.negatives = true;
    return syntax;
}

constexpr SourceSyntax Js() {
    SourceSyntax syntax = CFamily("JavaScript", "");
    syntax.quotes = "\"'`";
    syntax.rawQuotes = "`";  // template literals, skipped as raw strings are
    syntax.openers = "([";
    syntax.closers = ")]";
    // Constructors of other typed arrays, and Buffer.alloc(size, fill), are not read.
    syntax.arrayCalls = "[|new Uint8Array([|Uint8Array.from([|Uint8Array.of(|Buffer.from([";
    syntax.trailerForbids = "[";
    syntax.nameAssignedAgain = true;
    syntax.mutatingMethods = "fill set reverse sort copyWithin";
    syntax.nameBindingWords = "as function class";
    syntax.loopTargets = true;
    syntax.octalPrefix = true;
    syntax.leadingZero = LeadingZero::Refused;  // an error in modules and strict code
    return syntax;
}

constexpr SourceSyntax Pascal() {
    SourceSyntax syntax;
    syntax.language = "Pascal";
    syntax.lineComment = "//";
    syntax.blockOpen = "{";
    syntax.blockClose = "}";
    syntax.otherBlockOpen = "(*";
    syntax.otherBlockClose = "*)";
    // Free Pascal's FPC and ObjFPC modes nest comments, and its Delphi mode does not.
    syntax.nesting = SourceSyntax::Nesting::Refused;
    syntax.otherTypes =
        "word longword cardinal dword qword uint16 uint32 uint64 shortint smallint integer "
        "longint int64 int16 int32 char widechar boolean single double real extended";
    syntax.typesIgnoreCase = true;
    syntax.refusedDirectives =
        "IF IFDEF IFNDEF IFOPT ELSE ELSEIF ENDIF IFEND I INCLUDE DEFINE UNDEF MACRO";
    syntax.quotes = "'";
    syntax.backslashEscapes = false;
    // Free Pascal's Delphi mode puts a dynamic array's items in brackets.
    syntax.openers = "([";
    syntax.closers = ")]";
    syntax.hexPrefix = false;
    syntax.binaryPrefix = false;
    syntax.hexSign = "$";
    syntax.octalSign = "&";
    syntax.binarySign = "%";
    return syntax;
}

}  // namespace

const SourceSyntax kCSyntax = CByteArray();
const SourceSyntax kCArraySyntax = CArray();
const SourceSyntax kCppSyntax = C("C++");
const SourceSyntax kRustSyntax = Rust();
const SourceSyntax kPythonSyntax = Python();
const SourceSyntax kGoSyntax = Go();
const SourceSyntax kCSharpSyntax = CSharp();
const SourceSyntax kJavaSyntax = Java();
const SourceSyntax kJsSyntax = Js();
const SourceSyntax kPascalSyntax = Pascal();
const SourceSyntax kCStringSyntax = CString();

}  // namespace tarnwell
