#pragma once

// The table of foreign texts: the core's tests read each one, and tests/languages runs the
// ones it can through the language's own tool.

#include <string>
#include <vector>

#include "core/forms/source_syntax.h"

namespace tarnwell::test {

struct ForeignText {
    const SourceSyntax* syntax;
    std::string text;
    std::string languageBytes;  // what the language makes of the text
    std::string refusal;        // empty: the reader reads languageBytes
    // Where not empty, the array's name in a program of the language that prints its bytes
    // (tests/languages runs it): the row's languageBytes are what the language gives.
    std::string run = {};
};

// Our Java form, edited: the parts declared in another order, or joined in another order.
inline constexpr char kSwappedParts[] =
    "final class d {\n"
    "  static byte[] part1() { return new byte[] {2}; }\n"
    "  static byte[] part0() { return new byte[] {1}; }\n"
    "  static final byte[] BYTES = join(part0(), part1());\n"
    "}\n";
inline constexpr char kSwappedJoin[] =
    "final class d {\n"
    "  static byte[] part0() { return new byte[] {1}; }\n"
    "  static byte[] part1() { return new byte[] {2}; }\n"
    "  static final byte[] BYTES = join(part1(), part0());\n"
    "}\n";

// Byte arrays as other people and tools write them, each with the bytes its own language
// gives (found with python3, node, go, gcc, rustc, javac and fpc when the row was added, and
// run again by tests/languages where the row names its array; wider elements as their bytes
// in memory on x86-64). The reader gives those bytes, or refuses with a place: never other
// bytes.
inline const std::vector<ForeignText>& ForeignTexts() {
    static const std::vector<ForeignText> texts = {
        // Python: an operator, a slice or a comma after the array; a later call's argument; a
        // second array; an expression before a literal.
        {&kPythonSyntax, "d = (b\"ab\") + b\"cd\"", "abcd",
         "line 1, column 13: \"+\" after the array: only the array itself is read.", "d"},
        {&kPythonSyntax, "d = (b\"abc\")[1:]", "bc",
         "line 1, column 13: \"[\" after the array: only the array itself is read.", "d"},
        {&kPythonSyntax, "d = (b\"a\"),", "(a tuple)",
         "line 1, column 11: \",\" after the array: only the array itself is read."},
        {&kPythonSyntax, "x = 1\nprint(b\"hello\")\nd = b\"world\"\n", "world", "", "d"},
        {&kPythonSyntax, "x = 1\nd = x * 0 + (b\"ab\")\n", "(a TypeError)",
         "line 2, column 13: \"(\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kPythonSyntax, "d = (b\"ab\")  # two\nn = len(d)\nprint(d)\n", "ab", ""},
        {&kPythonSyntax, "d = b\"a\"\ne = rb\"b\"\n", "a",
         "line 2, column 5: found a second array after the array at line 1, column 5: only one "
         "array is read.",
         "d"},
        {&kPythonSyntax, "d = (b\"a\")\ne = (b\"b\")\n", "a",
         "line 2, column 5: found a second array after the array at line 1, column 5: only one "
         "array is read.",
         "d"},
        // JavaScript: constructor calls whose argument is not the items; a method after the array,
        // on the next line too; other typed arrays; a second array.
        {&kJsSyntax, "const d = new Uint8Array(3);", std::string(3, '\0'),
         "line 1, column 26: expected \"[\", found \"3\".", "d"},
        {&kJsSyntax, "const d = Buffer.alloc(2, 7);", "\x07\x07",
         "line 1, column 23: \"(\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows.",
         "d"},
        {&kJsSyntax, "const d = Uint8Array.of([1]);", "\x01",
         "line 1, column 25: expected a number, found \"[\".", "d"},
        {&kJsSyntax, "const d = new Uint16Array([1, 2]);", std::string("\x01\x00\x02\x00", 4),
         "line 1, column 26: \"(\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows.",
         "d"},
        {&kJsSyntax, "const d = new Uint8Array([1, 2, 3]).subarray(1);", "\x02\x03",
         "line 1, column 36: \".\" after the array: only the array itself is read.", "d"},
        {&kJsSyntax, "const d = new Uint8Array([1, 2])\n  .map((x) => x * 2);", "\x02\x04",
         "line 2, column 3: \".\" after the array: only the array itself is read.", "d"},
        {&kJsSyntax, "const d = Uint8Array.of(1);\nconst e = Uint8Array.of(2);", "\x01",
         "line 2, column 24: found a second array after the array at line 1, column 24: only one "
         "array is read.",
         "d"},
        {&kJsSyntax, "const d = Buffer.from([1, 2])\nmodule.exports = d;\n", "\x01\x02", "", "d"},
        {&kJsSyntax, "const d = new Uint8Array();", "", "", "d"},
        // Go: a call or a slice around the array; other element types; a fixed length, which
        // pads, and is an error when shorter than the items; a var block.
        {&kGoSyntax, "var d = append([]byte{1}, 2, 3)", "\x01\x02\x03",
         "line 1, column 22: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows.",
         "d"},
        {&kGoSyntax, "var d = []byte{1, 2, 3}[1:]", "\x02\x03",
         "line 1, column 24: \"[\" after the array: only the array itself is read.", "d"},
        {&kGoSyntax, "var d = []uint16{1, 2}", std::string("\x01\x00\x02\x00", 4),
         "line 1, column 17: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kGoSyntax, "var d = [4]byte{1, 2}", std::string("\x01\x02\x00\x00", 4), "", "d"},
        {&kGoSyntax, "d := [2]uint8{1, 2, 3}", "(an error)",
         "line 1, column 22: the array is declared as 2 bytes and lists 3: more than it holds, "
         "which the compiler refuses."},
        {&kGoSyntax, "var (\n\td = [...]byte{1, 2}\n)\n", "\x01\x02", "", "d"},
        // Java: an array of a length only; a method after the array.
        {&kJavaSyntax, "class J { static byte[] d = new byte[4]; }", std::string(4, '\0'),
         "line 1, column 43: expected \"{\", found the end of the text.", "J.d"},
        {&kJavaSyntax, "class J { static byte[] d = new byte[] {1, 2}.clone(); }", "\x01\x02",
         "line 1, column 46: \".\" after the array: only the array itself is read.", "J.d"},
        // Java: two arrays; our form's parts in another order than BYTES joins them.
        {&kJavaSyntax, "class J { static final byte[] A = {1}; static final byte[] B = {2}; }",
         "\x01",
         "line 1, column 64: found a second array after the array at line 1, column 35: "
         "only one array is read.",
         "J.A"},
        {&kJavaSyntax, "class J {\n  static final byte[] D = {1};\n  static { D[0] = 5; }\n}\n",
         "\x05",
         "line 3, column 10: a static initializer is not read: its code can change the arrays.",
         "J.D"},
        {&kJavaSyntax, kSwappedParts, "\x01\x02",
         "line 2, column 45: found part1 where part0 is due: the parts are read in the order BYTES "
         "joins them, from part0."},
        {&kJavaSyntax, kSwappedJoin, "\x02\x01",
         "line 4, column 41: BYTES joins part1 where part0 is due: the parts are read in the order "
         "BYTES joins them, from part0."},
        {&kJavaSyntax, "class J { static final int[] D = {1, 2}; }", "(ints 1, 2)",
         "line 1, column 34: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kJavaSyntax, "class J { static short[] d = new short[] {1, 2}; }", "(shorts 1, 2)",
         "line 1, column 42: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        // C#, C and C++: elements wider than a byte; an array in a function.
        {&kCSharpSyntax, "class C { static readonly ushort[] D = {1, 2}; }",
         std::string("\x01\x00\x02\x00", 4),
         "line 1, column 40: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kCSyntax, "short d[] = {1, 2};", std::string("\x01\x00\x02\x00", 4),
         "line 1, column 13: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows.",
         "d"},
        {&kCppSyntax, "#include <array>\nstd::array<int, 2> d = {1, 2};",
         std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8),
         "line 2, column 24: \"{\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows.",
         "d"},
        {&kCArraySyntax, "int main(void) {\n  static const unsigned char d[] = {1, 2};\n}\n",
         "\x01\x02",
         "line 3, column 1: found \"}\" after the array at line 2, column 36: only one "
         "array is read."},
        // Rust: a method after the array; a declaration after it that reads it; wider elements,
        // as written or as inferred.
        {&kRustSyntax, "static D: [u16; 2] = [1, 2];", std::string("\x01\x00\x02\x00", 4),
         "line 1, column 22: \"[\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kRustSyntax, "let d = [1, 2];", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8),
         "line 1, column 9: \"[\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kRustSyntax, "static D: [u8; 2] = [1, 2];\nstatic N: usize = D.len();", "\x01\x02", "",
         "D"},
        {&kRustSyntax, "let d: [u8; 2] = [1, 2].map(|x| x * 2);", "\x02\x04",
         "line 1, column 24: \".\" after the array: only the array itself is read."},
        // C and C++: a declared length longer than the items pads them with zeros, the one item 0
        // too, and a string literal past its terminating zero (which, as in "d[] = \"abc\"", is no
        // byte of the data); shorter is an error; a length past the largest input is refused
        // rather than written.
        {&kCArraySyntax, "const unsigned char d[4] = {1, 2};", std::string("\x01\x02\0\0", 4), "",
         "d"},
        {&kCArraySyntax, "const unsigned char d[4] = { 0 };\nconst unsigned int d_len = 0;",
         std::string(4, '\0'), "", "d"},
        {&kCArraySyntax, "const unsigned char d[2] = {1, 2, 3};", "(an error)",
         "line 1, column 36: the array is declared as 2 bytes and lists 3: more than it holds, "
         "which the compiler refuses."},
        {&kCArraySyntax, "#define N 4\nconst unsigned char d[N] = {1, 2};",
         std::string("\x01\x02\0\0", 4),
         "line 2, column 33: the array's declared length is not in digits, and is not read: the "
         "compiler may pad the array to it with zeros.",
         "d"},
        {&kCArraySyntax, "const unsigned char d[2][2] = {1, 2, 3, 4};", "\x01\x02\x03\x04", "",
         "d"},
        {&kCArraySyntax, "const unsigned char d[][2] = {1, 2, 3};",
         std::string("\x01\x02\x03\0", 4), "", "d"},
        {&kCArraySyntax, "const unsigned char d[][3] = { 0 };", std::string(3, '\0'), "", "d"},
        // Lengths past what any compiler takes: their product must not overflow on the way.
        {&kCArraySyntax, "const unsigned char d[9999999999999][9999999999999] = {1};", "(an error)",
         "line 1, column 57: the array is declared as at least 1099511627776 bytes and lists 1: "
         "zeros are added up to at most 2147475456 bytes, the largest input this program takes."},
        {&kCArraySyntax, "const unsigned char d[2147475457] = {1};", "(2 GiB)",
         "line 1, column 39: the array is declared as 2147475457 bytes and lists 1: zeros are "
         "added "
         "up to at most 2147475456 bytes, the largest input this program takes."},
        {&kCStringSyntax, "char d[6] = \"abc\";", std::string("abc\0\0\0", 6), "", "d"},
        {&kCStringSyntax, "char d[4] = \"abc\";", "abc", ""},
        {&kCStringSyntax, "char d[3] = \"abc\";", "abc", "", "d"},
        {&kCppSyntax,
         "#include <array>\n#include <cstdint>\nstd::array<std::uint8_t, 4> d = {1, 2};",
         std::string("\x01\x02\0\0", 4), "", "d"},
        {&kCppSyntax, "#include <array>\nconstexpr std::array<unsigned char, 4> d = {{1, 2}};",
         std::string("\x01\x02\0\0", 4), "", "d"},
        // C: braces inside the array's are its first element's (std::array's are its member's).
        {&kCArraySyntax, "unsigned char d[] = {{1, 2}};", "\x01 (with a warning)",
         "line 1, column 22: \"{\" inside the array's braces is not read: C gives what it holds to "
         "the array's first element alone."},
        // Comments as each language ends them: a C "//" comment goes on past a line splice;
        // Rust's nest; Java reads "\\u000a" first; Free Pascal's modes differ on nesting, and its
        // directives choose the text.
        {&kCArraySyntax, "const unsigned char d[] = {1, // two \\\n 2,\n 3};", "\x01\x03", "", "d"},
        {&kRustSyntax, "static D: [u8; 2] = [1, /* a /* b */ 9, */ 2];", "\x01\x02", "", "D"},
        {&kJavaSyntax, "class J { static final byte[] D = {1, // \\u000a 9,\n 2}; }",
         "\x01\x09\x02",
         "line 1, column 42: the Unicode escape \"\\u\" is not read: Java reads it before comments "
         "and strings, so it may stand for any character.",
         "J.D"},
        {&kPascalSyntax, "const B: array of Byte = (1, { a { b } 9, } 2);",
         "\x01\x02 (an error in Delphi mode)",
         "line 1, column 34: a comment opens inside the comment at line 1, column 30: compilers' "
         "modes differ on where it ends, so it is not read."},
        {&kPascalSyntax, "const B: array of Byte = (1, {$IFDEF NEVER} 9, {$ENDIF} 2);", "\x01\x02",
         "line 1, column 30: the compiler directive \"$IFDEF\" is not read: it can change what the "
         "compiler reads.",
         "B"},
        {&kPascalSyntax, "const W: array[0..1] of Word = (1, 2);",
         std::string("\x01\x00\x02\x00", 4),
         "line 1, column 32: \"(\" opens no array of bytes that is read (an array of another type, "
         "or one a call makes), and no other array follows."},
        {&kPascalSyntax, "{$mode objfpc}{$H+}{$I+}\nconst B: array of Byte = (1, 2);", "\x01\x02",
         "", "B"},
        // C and C#: the preprocessor's conditionals choose the text, and are refused where they
        // stand; other directives are read past.
        {&kCArraySyntax,
         "#if 0\nconst unsigned char d[] = {9};\n#else\nconst unsigned char d[] = {1};\n#endif\n",
         "\x01",
         "line 1, column 1: the preprocessor directive \"#if\" is not read: it can change what the "
         "compiler reads.",
         "d"},
        {&kCppSyntax,
         "#include <cstdint>\n/* x */ #  ifndef BIG\nconst std::uint8_t d[] = {1};\n#endif", "\x01",
         "line 2, column 9: the preprocessor directive \"#ifndef\" is not read: it can change what "
         "the compiler reads.",
         "d"},
        {&kCSharpSyntax,
         "public static class C\n{\n#if DEBUG\n    public static readonly byte[] D = "
         "{1};\n#endif\n}",
         "(nothing, without DEBUG)",
         "line 3, column 1: the preprocessor directive \"#if\" is not read: it can change what the "
         "compiler reads."},
        {&kCArraySyntax,
         "#include <stdint.h>\n#pragma pack(1)\n#define LEN 2\nconst uint8_t d[LEN] = {1, 2};\n",
         "\x01\x02",
         "line 4, column 29: the array's declared length is not in digits, and is not read: the "
         "compiler may pad the array to it with zeros.",
         "d"},
        {&kCArraySyntax,
         "#include <stdint.h>\n#pragma pack(1)\n#define LEN 2\nconst uint8_t d[] = {1, 2};\n",
         "\x01\x02", "", "d"},
        // Python and JavaScript: the array's name assigned again after it, or its items
        // changed.
        {&kPythonSyntax, "d = b\"a\"\nd += bytes(3)\n", std::string("a\0\0\0", 4),
         "line 2, column 1: \"d\" is assigned again after the array at line 1, column 5: only "
         "the array itself is read.",
         "d"},
        {&kJsSyntax, "let d = new Uint8Array([1, 2]);\nd.fill(7);\n", "\x07\x07",
         "line 2, column 2: \".fill\" changes the items of the array at line 1, column 23: only "
         "the array itself is read.",
         "d"},
        {&kJsSyntax, "let d = Uint8Array.of(1, 2)\nd = d.subarray(1)\n", "\x02",
         "line 2, column 1: \"d\" is assigned again after the array at line 1, column 22: only "
         "the array itself is read.",
         "d"},
        // Python and JavaScript: the name bound anew by a statement other than "=" (not by a
        // comprehension's own name); Go: a call that writes into the array.
        {&kPythonSyntax, "d = b\"abc\"\nfor d in [bytes(1)]: pass\n", std::string(1, '\0'),
         "line 2, column 5: \"d\" is assigned again after the array at line 1, column 5: only "
         "the array itself is read.",
         "d"},
        {&kPythonSyntax, "d = b\"abc\"\nd: bytes = bytes(2)\n", std::string(2, '\0'),
         "line 2, column 1: \"d\" is assigned again after the array at line 1, column 5: only "
         "the array itself is read.",
         "d"},
        {&kPythonSyntax, "d = b\"abc\"\nd, n = bytes(2), 1\n", std::string(2, '\0'),
         "line 2, column 1: \"d\" is assigned again after the array at line 1, column 5: only "
         "the array itself is read.",
         "d"},
        {&kPythonSyntax, "d = b\"abc\"\nimport os as d\n", "(a module)",
         "line 2, column 14: \"d\" is assigned again after the array at line 1, column 5: only "
         "the array itself is read."},
        {&kPythonSyntax, "d = b\"abc\"\nn = [d for d in range(3)]\ne = d, 1\n", "abc", "", "d"},
        {&kJsSyntax, "let d = Uint8Array.of(1, 2)\nfor (d of [new Uint8Array(1)]) {}\n",
         std::string(1, '\0'),
         "line 2, column 6: \"d\" is assigned again after the array at line 1, column 22: only "
         "the array itself is read.",
         "d"},
        {&kGoSyntax, "var d = []byte{1, 2, 3}\nvar _ = copy(d[1:], \"x\")\n", "\x01x\x03",
         "line 2, column 9: \"copy\" changes the items of the array at line 1, column 15: "
         "only the array itself is read.",
         "d"},
        {&kGoSyntax, "var d = []byte{1, 2, 3}\nvar _ = append(d[:1], 9)\n", "\x01\x09\x03",
         "line 2, column 9: \"append\" changes the items of the array at line 1, column 15: "
         "only the array itself is read.",
         "d"},
        // Java: an instance initializer changes the arrays once an object is made.
        {&kJavaSyntax, "class J { static byte[] d = {1, 2}; { d[0] = 5; } }",
         "(\x05\x02 once a J is made)",
         "line 1, column 37: an instance initializer is not read: its code can change the "
         "arrays."},
        // Python: a bytes literal anywhere after the array may be the value meant.
        {&kPythonSyntax, "x = b\"a\"\nd = x + b\"w\"\n", "aw",
         "line 2, column 9: found a second array after the array at line 1, column 5: only one "
         "array is read.",
         "d"},
        {&kPythonSyntax, "MAGIC = b\"\\x89P\"\ndata = bytes(\n    B'w')\n", "(data) w",
         "line 3, column 5: found a second array after the array at line 1, column 9: only one "
         "array is read."},
        // C: one item 0 followed by any declaration "= 0;" is the byte 0; only our own
        // "NAME_len = 0;" says that it stood for no bytes.
        {&kCArraySyntax, "const unsigned char d[] = { 0 };\nint flags = 0;\n", std::string(1, '\0'),
         "", "d"},
    };
    return texts;
}

}  // namespace tarnwell::test
