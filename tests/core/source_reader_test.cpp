/*
 * Feeds source text in each supported language to SourceReader and compares the bytes and the
 * error message with tables written out by hand. Other tests take their text from the program's
 * own encoder, or check the reading against GCC and xxd. Every read ends in one Outcome, so bytes
 * and message are judged together, and a good read is one whose message is empty. Most texts are
 * also read again in pieces, since the reader must keep its state in the middle of a token. The
 * tests run gcc and xxd as processes, so both must be installed.
 */
#include "core/decode/source_reader.h"

#include <gtest/gtest.h>

#include <random>

#include "core/decode/text_decoder.h"
#include "core/encode/byte_formatter.h"
#include "core/forms/source_forms.h"
#include "support/decode_outcome.h"
#include "support/process.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::Outcome;

// Reads `text` with a reader for `syntax`, split at the ascending offsets in `cuts`; with no cuts
// it goes in whole. The Outcome holds the bytes handed over and the error message, and both may be
// filled: a fault keeps the bytes that came before it.
Outcome Read(std::string_view text, const SourceSyntax& syntax,
             const std::vector<std::size_t>& cuts = {}) {
    return test::DecodeOutcome<SourceReader>(text, cuts, syntax, ItemPrefix());
}

// The same outcome for every single cut, and a character at a time.
void ExpectSameWhereverCut(std::string_view text, const SourceSyntax& syntax,
                           const Outcome& expected) {
    // The bounds take in 0 and the text's size, so a cut with nothing before it or nothing after
    // it is tried too. A text of 100 characters is read 101 times here and once more below, so the
    // cost grows with the square of the length: keep the texts short. A failed ASSERT leaves only
    // this function, and the caller goes on to its next text.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        ASSERT_EQ(Read(text, syntax, {cut}), expected) << "cut at " << cut;
    std::vector<std::size_t> every;
    // Cuts at 1 and 2 split "abc" into three pieces of one character. A text of one character or
    // none gets no cut and is read whole.
    for (std::size_t cut = 1; cut < text.size(); ++cut) every.push_back(cut);
    // With every character in its own piece, the reader can never look ahead within a piece:
    // whatever it needs to know of a token must be kept from one call to the next.
    ASSERT_EQ(Read(text, syntax, every), expected) << "a character at a time";
}

// One row of a table: a text, the syntax to read it by, and what must come out. What `expected`
// means depends on the test that owns the table.
struct Case {
    // Not owned: each row points at one of the syntax constants, whose `language` also labels a
    // failure.
    const SourceSyntax* syntax;
    std::string text;
    // Bytes that contain a zero need a std::string built with a length, as a plain literal would
    // end at the first zero.
    std::string expected;  // the bytes, or the message
};

// The length is needed: without it the string would end at its first byte, 0x00, and be empty.
const std::string kThreeBytes("\x00\x0A\xFF", 3);

// C string literals as people and other tools write them; each also compiles with GCC (see
// ReadsCStringsAsGccDoes). The literal's terminating zero is not a byte of the data.
const std::vector<std::pair<std::string, std::string>> kForeignCStrings = {
    {"const unsigned char x[] = \"\\x00\\x0a\\xff\";\nconst unsigned int x_len = 3;\n",
     kThreeBytes},
    // Adjacent literals on several lines with comments between; every simple escape.
    {"static const char x[] = \"AB\" /* \"no\" */ \"C\"  // \"no\"\n  "
     "\"\\n\\t\\\\\\\"\\'\\?\\a\\b\\f\\r\\v\";",
     "ABC\n\t\\\"'?\a\b\f\r\v"},
    // Octal escapes of one to three digits, ended by a fourth digit or an 8; hexadecimal ones
    // of any length, leading zeros too; a tab and printable characters as themselves.
    {"char x[] = \"\\0\\7\\101\\1234\\08\\x0041\\x7\" \"f\\x000000000ff\\x4g\ta b\";",
     std::string("\0\7AS4\0"
                 "8A\7f\xFF\4g\ta b",
                 17)},
    // Line splices anywhere: inside an escape, a word, a comment's opener, a line comment,
    // after "\\" (so "\\b"), with CR LF; and a pointer's string before the array.
    {"const char *s = \"{\";\ncon\\\nst char x[] __attribute__((aligned(4))) = "
     "\"\\x4\\\n1\\\r\ng\"/\\\n* c */"
     " // a \\\n \"no\"\n \"\\\\\nb\" \"\\\\\\\n\\\\\";",
     "Ag\b\\\\"},
    // The literal in braces, and declarations after it.
    {"unsigned char x[4] = { \"ab\" \"c\", };\nint n = 3;", "abc"},
    {"unsigned char x[] = \"\";", ""},
};

// Texts as each language's own tools write them, or as people do: each reads as the
// language reads it.
TEST(SourceReader, ReadsEachLanguageAsItsCompilerDoes) {
    // The order of the rows matters, as a loop below picks some by index. In the second row 0103
    // is octal, 67 or "C", and 7'1 is 71 or "G"; its four spellings of zero give four bytes, 11 in
    // all. In the Java row with signs, -128 becomes 0x80, 010 is 8 and 1_0 is 10. Rows with a
    // brace or a quote inside a comment or a string check that it does not start or end the array.
    const std::vector<Case> cases = {
        // C: every kind of constant, comments anywhere, text and declarations around.
        {&kCSyntax, "unsigned char x[] = {\n  0x00, 0x0a, 0xff\n};\nunsigned int x_len = 3;\n",
         kThreeBytes},
        {&kCSyntax, "{0x41, 0X42, 0103, 0b1000100, 69u, 0x46UL, 7'1, 0, 00, 0x0, 0ull};",
         std::string("ABCDEFG\0\0\0\0", 11) + ""},
        {&kCSyntax, "{ 1, /* two */ 2 }; // end\n", "\x01\x02"},
        {&kCSyntax, "{1, // one\n 2 /* } */, 3,};", "\x01\x02\x03"},
        {&kCSyntax,
         "/* { */ // {\nconst char *s = \"{\\\"\"; char c = '{';\nconst char a[] = {97};", "a"},
        {&kCSyntax, "#include <array>\nstd::array<unsigned char, 2> a{{1, 2}};", "\x01\x02"},
        {&kCSyntax, "char e[] = { };", ""},
        {&kCSyntax, "char e[] = {}; /* a\n { */ int n = 0; \"}\";", ""},
        // Rust: the first "[" is the type's; octal, binary, "_" and the u8 suffix.
        {&kRustSyntax, "pub static DATA: [u8; 3] = [0x00, 0x0a, 0xff];\n", kThreeBytes},
        {&kRustSyntax,
         "#[rustfmt::skip]\npub static D: &'static [u8] = &[\n    0o101, 0b0100_0010, 6_7u8, "
         "0x44_u8, /* e */ 0x45_, // f\n];\npub const N: usize = 5;",
         "ABCDE"},
        // Python: escapes of every kind, literals side by side, in parentheses or not.
        {&kPythonSyntax, "data = b'\\x00\\n\\xff'\n", kThreeBytes},
        {&kPythonSyntax, "data = (\n    b'\\x00\\x0A'  # first\n    B\"\\xff\"\n)\n", kThreeBytes},
        {&kPythonSyntax,
         "# made by hand\ndata: bytes = b'A\\101\\x41\\t\\\\\\'\\\"\\0' b\"'\" rb'\\x' Br\"\\\"\"\n"
         "size = len(data)\n",
         std::string("AAA\t\\'\"\0'\\x\\\"", 13)},
        {&kPythonSyntax, "data = b'ab\\\ncd' b''\n", "abcd"},
        {&kPythonSyntax, "verb = 'b\\'x'\ndata = b''", ""},
        // Go, C#, Java, JavaScript, Pascal.
        {&kGoSyntax, "package data\n\nvar Bytes = []byte{0x00, 0x0a, 0xff}\n", kThreeBytes},
        {&kGoSyntax,
         "package p\n// {\nvar s = `{`\nvar b = []byte{0o101, 0102, 0b1000011, 0x_4_4,}", "ABCD"},
        {&kCSharpSyntax,
         "static class data\n{\n    public static readonly byte[] Bytes = { 0x00, 0x0A, 0xFF "
         "};\n}\n",
         kThreeBytes},
        {&kCSharpSyntax,
         "class C { byte[] b = new byte[] { (byte)65, 0b0100_0010, 67u, 0x44UL }; }", "ABCD"},
        {&kJavaSyntax,
         "final class data {\n    static final byte[] BYTES = { 0x00, 0x0A, (byte) 0xFF };\n}\n",
         kThreeBytes},
        {&kJavaSyntax, "class J { byte[] b = { -1, -128, (byte) -1, 0x7f, 010, 1_0, 0L, -0 }; }",
         std::string("\xFF\x80\xFF\x7F\x08\x0A\x00\x00", 8)},
        {&kJsSyntax, "export const data = new Uint8Array([0x00, 0x0a, 0xff]);\n", kThreeBytes},
        {&kJsSyntax, "const d = Uint8Array.of(0o101, 0B1000010, 6_7, 0X44);", "ABCD"},
        {&kPascalSyntax,
         "unit data;\n\ninterface\n\nconst\n  Bytes: array[0..2] of Byte = ($00, $0A, $FF);\n\n"
         "implementation\n\nend.\n",
         kThreeBytes},
        {&kPascalSyntax,
         "{ (note) } const B: array[0..3] of Byte = (%01000001, &102, 67 { c }, (* ) *) $44 // "
         "d\n);",
         "ABCD"},
        {&kPascalSyntax, "{$mode delphi} const B: array of Byte = [$41, 66];", "AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.syntax->language) + " " + ::testing::PrintToString(c.text));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(Read(c.text, *c.syntax), (Outcome{c.expected, ""}));
    }
    // A few of them cut everywhere.
    for (std::size_t i : {0, 3, 9, 12, 21, 24}) {
        // Counted from 0, these are the plain C array, the C array with comments between its
        // items, the Rust array in several bases, the Python literals with every kind of escape,
        // the JavaScript array, and the Pascal array with its three kinds of comment. A row added
        // or moved above changes what is picked here.
        SCOPED_TRACE(::testing::PrintToString(cases[i].text));
        ExpectSameWhereverCut(cases[i].text, *cases[i].syntax, {cases[i].expected, ""});
    }
    for (const auto& [text, bytes] : kForeignCStrings) {
        SCOPED_TRACE(::testing::PrintToString(text));
        // Cuts matter most here, since an escape's end depends on what follows. In \1234 the octal
        // escape takes three digits, giving 83 or "S", and the 4 stands for itself. In "\x7" "f"
        // the closing quote ends the escape, so the bytes are 7 and "f", not 0x7F. A splice inside
        // \x41 must leave it one escape, even when the cut falls between the backslash and the
        // line break.
        ExpectSameWhereverCut(text, kCStringSyntax, {bytes, ""});
    }
    // A C array in braces reads as in the C form.
    EXPECT_EQ(Read("const unsigned char x[] = { 0x41, 0\\\n102 };", kCStringSyntax),
              (Outcome{"AB", ""}));
}

// What GCC compiles from each C string of kForeignCStrings is what the reader reads.
TEST(SourceReader, ReadsCStringsAsGccDoes) {
    // Holds the program, its header and the binary, which are written over for each text or shared
    // by all of them.
    test::TempDir dir;
    // Written once, because only data.h changes from text to text; each text must therefore
    // declare its array as `x`. The program leaves out one final zero, the terminator that a
    // string literal adds: for "" the array has size 1 and nothing is printed. The test of `sizeof
    // x` comes first so that an array of size 0 is not indexed at -1.
    test::WriteFile(dir / "print.c",
                    "#include <stdio.h>\n#include \"data.h\"\nint main(void) {\n"
                    "  fwrite(x, 1, sizeof x - (sizeof x && x[sizeof x - 1] == 0), stdout);\n"
                    "  return 0;\n}\n");
    for (const auto& [text, bytes] : kForeignCStrings) {
        SCOPED_TRACE(::testing::PrintToString(text));
        test::WriteFile(dir / "data.h", text);
        // The option -w silences warnings, which some of these texts may well draw; only errors
        // count.
        const auto gcc = test::RunProcess({"gcc", "-w", "-o", "print", "print.c"}, "", dir.path());
        // This must stop the test: after a failed compilation the binary of the text before could
        // still be there, and its output would be compared with the wrong bytes.
        ASSERT_EQ(gcc.exitCode, 0) << gcc.standardError;
        const auto printed = test::RunProcess({(dir / "print").string()}, "", dir.path());
        // Compared as whole strings with their lengths, so zero bytes in the middle of the data
        // count as well.
        EXPECT_EQ(printed.standardOutput, bytes);
    }
}

// This program's own forms, exactly as docs/forms.md shows them, for 00 0A FF and for no
// bytes.
TEST(SourceReader, ReadsEveryFormBack) {
    // Most forms come as a pair, with three bytes and with none. The C array of no bytes still
    // lists a 0, and only the length of 0 after it tells the reader to give nothing. The Java text
    // has many braces that belong to the class, its methods and its loops; only those after `new
    // byte[]` list bytes, and there -1 is 0xFF. With no bytes Java has no part at all, so the
    // reader must accept a class without any list.
    const std::vector<Case> cases = {
        {&kCArraySyntax,
         "const unsigned char data[] = {\n"
         "  0x00, 0x0a, 0xff\n"
         "};\n"
         "const unsigned int data_len = 3;\n",
         kThreeBytes},
        {&kCArraySyntax,
         "const unsigned char data[] = {\n"
         "  0\n"
         "};\n"
         "const unsigned int data_len = 0;\n",
         ""},
        {&kCppSyntax,
         "#include <array>\n"
         "#include <cstdint>\n"
         "\n"
         "inline constexpr std::array<std::uint8_t, 3> data = {\n"
         "    0x00, 0x0a, 0xff\n"
         "};\n",
         kThreeBytes},
        {&kCppSyntax,
         "#include <array>\n"
         "#include <cstdint>\n"
         "\n"
         "inline constexpr std::array<std::uint8_t, 0> data = {\n"
         "};\n",
         ""},
        {&kRustSyntax,
         "#[allow(non_upper_case_globals)]\n"
         "pub static data: [u8; 3] = [\n"
         "    0x00, 0x0a, 0xff\n"
         "];\n",
         kThreeBytes},
        {&kRustSyntax,
         "#[allow(non_upper_case_globals)]\n"
         "pub static data: [u8; 0] = [\n"
         "];\n",
         ""},
        {&kPythonSyntax,
         "data = (\n"
         "    b\"\\x00\\x0a\\xff\"\n"
         ")\n",
         kThreeBytes},
        {&kPythonSyntax,
         "data = (\n"
         "    b\"\"\n"
         ")\n",
         ""},
        {&kGoSyntax,
         "package data\n"
         "\n"
         "var Bytes = []byte{\n"
         "\t0x00, 0x0a, 0xff,\n"
         "}\n",
         kThreeBytes},
        {&kGoSyntax,
         "package data\n"
         "\n"
         "var Bytes = []byte{}\n",
         ""},
        {&kCSharpSyntax,
         "public static class data\n"
         "{\n"
         "    public static readonly byte[] Bytes = {\n"
         "        0x00, 0x0a, 0xff\n"
         "    };\n"
         "}\n",
         kThreeBytes},
        {&kCSharpSyntax,
         "public static class data\n"
         "{\n"
         "    public static readonly byte[] Bytes = {\n"
         "    };\n"
         "}\n",
         ""},
        {&kJavaSyntax,
         "public final class data {\n"
         "    private static byte[] part0() {\n"
         "        return new byte[] {\n"
         "            0, 10, -1\n"
         "        };\n"
         "    }\n"
         "\n"
         "    public static final byte[] BYTES = join(\n"
         "        part0());\n"
         "\n"
         "    private data() {\n"
         "    }\n"
         "\n"
         "    private static byte[] join(byte[]... parts) {\n"
         "        int length = 0;\n"
         "        for (byte[] part : parts) {\n"
         "            length += part.length;\n"
         "        }\n"
         "        byte[] bytes = new byte[length];\n"
         "        int at = 0;\n"
         "        for (byte[] part : parts) {\n"
         "            System.arraycopy(part, 0, bytes, at, part.length);\n"
         "            at += part.length;\n"
         "        }\n"
         "        return bytes;\n"
         "    }\n"
         "}\n",
         kThreeBytes},
        {&kJavaSyntax,
         "public final class data {\n"
         "    public static final byte[] BYTES = join();\n"
         "\n"
         "    private data() {\n"
         "    }\n"
         "\n"
         "    private static byte[] join(byte[]... parts) {\n"
         "        int length = 0;\n"
         "        for (byte[] part : parts) {\n"
         "            length += part.length;\n"
         "        }\n"
         "        byte[] bytes = new byte[length];\n"
         "        int at = 0;\n"
         "        for (byte[] part : parts) {\n"
         "            System.arraycopy(part, 0, bytes, at, part.length);\n"
         "            at += part.length;\n"
         "        }\n"
         "        return bytes;\n"
         "    }\n"
         "}\n",
         ""},
        {&kJsSyntax,
         "export const data = new Uint8Array([\n"
         "  0x00, 0x0a, 0xff\n"
         "]);\n",
         kThreeBytes},
        {&kJsSyntax,
         "export const data = new Uint8Array([\n"
         "]);\n",
         ""},
        {&kPascalSyntax,
         "{$mode objfpc}\n"
         "\n"
         "unit data;\n"
         "\n"
         "interface\n"
         "\n"
         "const\n"
         "  Bytes: array of Byte = (\n"
         "    $00, $0A, $FF\n"
         "  );\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n",
         kThreeBytes},
        {&kPascalSyntax,
         "{$mode objfpc}\n"
         "\n"
         "unit data;\n"
         "\n"
         "interface\n"
         "\n"
         "const\n"
         "  Bytes: array of Byte = (\n"
         "  );\n"
         "\n"
         "implementation\n"
         "\n"
         "end.\n",
         ""},
        {&kCStringSyntax,
         "const unsigned char data[] = \"\\\n"
         "\\x00\\x0a\\xff\\\n"
         "\";\n"
         "const unsigned int data_len = 3;\n",
         kThreeBytes},
        {&kCStringSyntax,
         "const unsigned char data[] = \"\\\n"
         "\";\n"
         "const unsigned int data_len = 0;\n",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.syntax->language) + " " + ::testing::PrintToString(c.text));
        // The cuts also fall in the text around the array, such as the include lines, the name and
        // the length, where a word split in two must still be recognised.
        ExpectSameWhereverCut(c.text, *c.syntax, {c.expected, ""});
    }
}

// Every form's text, as the encoder writes it, reads back through the decoder: of every size
// around a line's and a Java part's end, with other names, cut anywhere.
TEST(SourceReader, EveryFormReadsBackThroughTheDecoder) {
    // The fixed seed makes the same cuts on every run, so a failure can be repeated.
    std::mt19937 random(3);
    // Goes through the table itself, so a form added there is tested here without a change.
    for (const SourceForm& form : AllForms()) {
        // 12 bytes fill a line in most forms and the 13th starts another; 8192 fill one Java part
        // and the 8193rd starts a second. 70001 bytes take nine parts: eight full ones hold 65536,
        // and 4465 are left.
        for (std::size_t size : {0, 1, 12, 13, 256, 8192, 8193, 70001}) {
            const auto bytes = test::RandomBytes(size, static_cast<std::uint32_t>(size));
            ConversionOptions options{form.format, false, ""};
            // The odd sizes use this name and the even ones leave it empty, so both a given and a
            // default name are read back.
            options.name = size % 2 ? "logo_png" : "";
            const std::string text = FormatBytes(bytes, options);
            SCOPED_TRACE(std::string(form.option) + " size " + std::to_string(size));
            std::vector<std::size_t> cuts;
            // Each step is at least 1, so the offsets ascend without repeats. A text no longer
            // than the first offset is read whole.
            for (std::size_t cut = random() % 50; cut < text.size(); cut += 1 + random() % 5000)
                cuts.push_back(cut);
            // The decoder is given the same options as the encoder and finds the syntax from their
            // format, where the other tests name the syntax themselves.
            EXPECT_EQ(test::DecodeOutcome<TextDecoder>(text, cuts, options),
                      (Outcome{test::AsString(bytes), ""}));
        }
    }
}

// Every byte value, in this program's C string and with CR LF line ends, cut anywhere.
TEST(SourceReader, ReadsEveryByteOfACString) {
    // One of each value from 0 to 255, so the quote, the backslash, the line break and the bytes
    // above 127 all pass through the literal.
    std::vector<std::uint8_t> bytes(256);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
    std::string text = FormatBytes(bytes, {OutputFormat::CString, false, ""});
    ExpectSameWhereverCut(text, kCStringSyntax, {test::AsString(bytes), ""});
    // Inserting the CR moves the LF to `at + 1`, so the search goes on from `at + 2`. From `at +
    // 1` it would find the same LF again and never end.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.insert(at, 1, '\r');
    // The bytes expected are the same as before: a backslash followed by CR LF is a splice as
    // well, and the CR must not be taken for data.
    ExpectSameWhereverCut(text, kCStringSyntax, {test::AsString(bytes), ""});
}

// The parts in the spelling this program wrote before it took Java's decimals.
TEST(SourceReader, ReadsJavaPartsInOrderAndOneZeroOnlyWithALengthOfZero) {
    // Signed hexadecimal must still be read: -0x80 is -128, the byte 0x80, and -0x01 is 0xFF. The
    // two parts are separate lists in braces, which only their place in the text puts in order.
    const std::string java =
        "public final class data {\n"
        "    private static byte[] part0() {\n"
        "        return new byte[] {\n"
        "            0x41, -0x80\n"
        "        };\n"
        "    }\n"
        "\n"
        "    private static byte[] part1() {\n"
        "        return new byte[] {\n"
        "            -0x01\n"
        "        };\n"
        "    }\n"
        "\n"
        "    public static final byte[] BYTES = join(\n"
        "        part0(), part1());\n"
        "\n"
        "    private static byte[] join(byte[]... parts) {\n"
        "        int length = 0;\n"
        "        return new byte[length];\n"
        "    }\n"
        "}\n";
    // Java takes several lists and joins them, where a second array in C is an error.
    EXPECT_EQ(Read(java, kJavaSyntax), (Outcome{"A\x80\xFF", ""}));
    // Elsewhere a lone 0 is the byte a compiler sees.
    EXPECT_EQ(Read("char a[] = {0};", kCArraySyntax), (Outcome{std::string(1, '\0'), ""}));
    // A length other than 0 leaves the listed 0 as data.
    EXPECT_EQ(Read("char a[] = {0}; int n = 1;", kCArraySyntax),
              (Outcome{std::string(1, '\0'), ""}));
    // The same kind of text with a length of 0 keeps its byte under kCSyntax: dropping it is a
    // rule of kCArraySyntax alone.
    EXPECT_EQ(Read("char a[] = {0}; int n = 0;", kCSyntax), (Outcome{std::string(1, '\0'), ""}));
    // Two zeros are data even before a length of 0, since the empty form lists exactly one.
    EXPECT_EQ(Read("char a[] = {0, 0}; int n = 0;", kCArraySyntax),
              (Outcome{std::string(2, '\0'), ""}));
    // Before a fault, the bytes the text so far lists: none, once the length of 0 is read.
    EXPECT_EQ(Read("char a[] = {0}; int n = 1; {", kCArraySyntax).bytes, std::string(1, '\0'));
    // Compare the line above, where the length is 1 and the byte is kept. Here the reader has to
    // hold the lone 0 back at the closing brace until the length settles whether it is data, and
    // the later fault must not bring it back.
    EXPECT_EQ(Read("char a[] = {0}; int a_len = 0; {", kCArraySyntax).bytes, "");
}

// Texts damaged at random: whatever the reader makes of one, it makes of it wherever the text
// is cut, and it never lists more bytes than the text has characters.
TEST(SourceReader, DamagedTextsReadTheSameWhereverCut) {
    // The originals are valid and pack many kinds of token into a short text, so that a few random
    // changes are likely to hit a number, an escape, a comment or a bracket.
    const std::vector<std::pair<const SourceSyntax*, std::string>> texts = {
        {&kCSyntax, "/* x */ char a[] = {0x41, 0102, 67u, // d\n 0b1000100, 7'1};\nint n = 5;"},
        {&kRustSyntax, "pub static D: &[u8] = &[0o101, 0x4_2u8, /* c */ 67];"},
        {&kPythonSyntax, "d = (b'\\x41\\102' # c\n rb\"\\\"\" B'\\n')"},
        {&kJavaSyntax, "class J { byte[] b() { return new byte[] { (byte) -1, 0x41 }; } }"},
        {&kJsSyntax, "export const d = new Uint8Array([0o101, 0b1, 6_7]);"},
        {&kPascalSyntax, "const B: array of Byte = ($41, &102, %1 { c } (* d *));"},
        {&kCStringSyntax,
         "char *p = \"\";\nchar a[] = \"\\\nA\\x42\\103\\n\\\r\n\" /* c */ \"\\x4\\\n4\"; // "
         "d\nint n = 5;"},
    };
    std::mt19937 random(5);
    // Chosen to turn one token into another: digits and base letters, suffixes, separators,
    // quotes, brackets, comment marks, the backslash and the line break, with a few letters that
    // fit nowhere.
    const std::string characters = "0123456789xXbBoOuUlL_'$&%(){}[]=,;/*#\\\"' \nazq-";
    for (const auto& [syntax, original] : texts) {
        for (int round = 0; round < 300; ++round) {
            std::string text = original;
            for (int change = 0; change < 3; ++change) {
                // The offset may equal the text's size, which stands for adding at the end.
                const std::size_t at = random() % (text.size() + 1);
                const char c = characters[random() % characters.size()];
                // There is nothing to replace at the end of the text, so that offset always
                // inserts.
                if (random() % 2 == 0 && at < text.size())
                    text[at] = c;
                else
                    text.insert(at, 1, c);
            }
            SCOPED_TRACE(::testing::PrintToString(text));
            // No result is known beforehand, as a damaged text may still be valid. The read in one
            // piece sets the standard, its error message included.
            const Outcome whole = Read(text, *syntax);
            // No syntax here has a way to write a byte with less than one character, so more bytes
            // than characters would mean that some were handed over twice.
            ASSERT_LE(whole.bytes.size(), text.size());
            // One random cut and the cut at every character make three reads a text. With 300
            // rounds for each of seven originals, trying every single cut as ExpectSameWhereverCut
            // does would be far slower.
            ASSERT_EQ(Read(text, *syntax, {random() % (text.size() + 1)}), whole);
            std::vector<std::size_t> every;
            for (std::size_t cut = 1; cut < text.size(); ++cut) every.push_back(cut);
            ASSERT_EQ(Read(text, *syntax, every), whole);
        }
    }
}

// Lines and columns count from 1. In "{1, 256}" the number starts at the fifth character, hence
// column 5. A bad number or escape is placed at its first character, and an unclosed comment or
// string where it opens; a missing token is placed where something else was found, or just past
// the last character when the text ends. After a final line break that is column 1 of the next
// line.
TEST(SourceReader, SaysWhatIsWrongAndWhere) {
    // Here `expected` is the whole message, so changing its wording means changing these rows.
    // Java alone allows -128 to 255, as its row for -129 shows. Long tokens are quoted shortened
    // with "...", and a byte outside ASCII is quoted as an escape: of the two bytes of an accented
    // letter, the first is reported.
    const std::vector<Case> cases = {
        {&kCSyntax, "{1, 256}", "line 1, column 5: \"256\" is not a byte value (0 to 255)."},
        {&kCSyntax, "{08}", "line 1, column 2: \"08\" is not a valid C integer."},
        {&kCSyntax, "{0b102}", "line 1, column 2: \"0b102\" is not a valid C integer."},
        {&kCSyntax, "{1, 0x}", "line 1, column 5: \"0x\" is not a valid C integer."},
        {&kCSyntax, "{1u8}", "line 1, column 2: \"1u8\" is not a valid C integer."},
        {&kCSyntax, "{1'}", "line 1, column 2: \"1'\" is not a valid C integer."},
        {&kCSyntax, "{1, 2};\nchar b[] = {3};",
         "line 2, column 12: found \"{\" after the array at line 1, column 1: only one array is "
         "read."},
        {&kCSyntax, "{1, 2};\n}",
         "line 2, column 1: found \"}\" after the array at line 1, column 1: only one array is "
         "read."},
        {&kCSyntax, "{1 /* open", "line 1, column 4: the comment is not closed."},
        {&kCSyntax, "{1}; \"abc", "line 1, column 6: the string is not closed."},
        {&kCSyntax, "/* {1} ", "line 1, column 8: expected \"{\", found the end of the text."},
        {&kCSyntax, "{1, 2 / 3}",
         "line 1, column 7: expected \",\" or \"}\" after \"2\", found \"/\"."},
        {&kCSyntax, "{1,\n  2 3}",
         "line 2, column 5: expected \",\" or \"}\" after \"2\", found \"3\"."},
        {&kCSyntax, "{1, 2}, 3;", "line 1, column 7: expected \";\" after \"}\", found \",\"."},
        {&kRustSyntax, "pub static D: [u8; 1] = [0x1ff];",
         "line 1, column 26: \"0x1ff\" is not a byte value (0 to 255)."},
        {&kRustSyntax, "static D: [u8; 1] = [1u16];",
         "line 1, column 22: \"1u16\" is not a valid Rust integer."},
        {&kRustSyntax, "static D: [u8; 2] = [1, 2;",
         "line 1, column 26: expected \",\" or \"]\" after \"2\", found \";\"."},
        {&kPythonSyntax, "data = b'\\xZZ'",
         "line 1, column 12: expected a hexadecimal digit, found \"Z\"."},
        {&kPythonSyntax, "data = b'\\777'",
         "line 1, column 10: \"\\777\" is not a byte value (0 to 255)."},
        {&kPythonSyntax, "data = b'\xC3\xA9'",
         "line 1, column 10: expected an ASCII character in the bytes literal, found \"\\xC3\"."},
        {&kPythonSyntax, "data = b'abc", "line 1, column 8: the bytes literal is not closed."},
        {&kPythonSyntax, "data = b'abc\nd'",
         "line 1, column 8: the bytes literal is not closed on its line."},
        {&kPythonSyntax, "data = ('abc')",
         "line 1, column 9: expected a bytes literal, found \"'\"."},
        {&kPythonSyntax, "data = (b'a', b'b')",
         "line 1, column 13: expected a bytes literal or \")\", found \",\"."},
        {&kPythonSyntax, "data = b'\\q'",
         "line 1, column 10: \"\\\\q\" is not an escape of Python."},
        {&kPythonSyntax, "data = b'a' 1",
         "line 1, column 13: expected a bytes literal or a line break, found \"1\"."},
        {&kPythonSyntax, "data = (\n",
         "line 2, column 1: expected a bytes literal, found the end of the text."},
        {&kPythonSyntax, "size = 3\n",
         "line 2, column 1: expected a bytes literal, found the end of the text."},
        {&kJavaSyntax, "486921", "line 1, column 7: expected \"{\", found the end of the text."},
        {&kJavaSyntax, "class J { byte[] b = { -129 }; }",
         "line 1, column 24: \"-129\" is not a byte value (-128 to 255)."},
        {&kJavaSyntax, "class J { byte[] b = { (byte 1 }; }",
         "line 1, column 30: expected \")\" to end the cast, found \"1\"."},
        {&kJsSyntax, "const d = Uint8Array.of(010);",
         "line 1, column 25: \"010\" has leading zeros."},
        {&kJsSyntax, "const d = new Uint8Array([1, 2]};",
         "line 1, column 32: expected \")\", found \"}\"."},
        {&kPascalSyntax, "const B: array[0..0] of Byte = ($1G);",
         "line 1, column 33: \"$1G\" is not a valid Pascal integer."},
        {&kPascalSyntax, "const B: array[0..0] of Byte = (1 (* x );",
         "line 1, column 35: the comment is not closed."},
        {&kCStringSyntax, "char x[] = \"\\x41B\";",
         "line 1, column 13: \"\\x41B\" is not a byte value (0 to 255)."},
        {&kCStringSyntax, "char x[] = \"\\\n\\x0000000000000000100\";",
         "line 2, column 1: \"\\x00000000000000...\" is not a byte value (0 to 255)."},
        {&kCStringSyntax, "char x[] = \"\\400\";",
         "line 1, column 13: \"\\400\" is not a byte value (0 to 255)."},
        {&kCStringSyntax, "char x[] = \"\\x\";",
         "line 1, column 15: expected a hexadecimal digit, found \"\\\"\"."},
        {&kCStringSyntax, "char x[] = \"\\q\";",
         "line 1, column 13: \"\\\\q\" is not an escape of C."},
        {&kCStringSyntax, "char x[] = \"\\u00e9\";",
         "line 1, column 13: \"\\\\u\" begins a universal character name, which is not read: "
         "only escapes of single bytes are."},
        {&kCStringSyntax, "char x[] = u8\"a\";",
         "line 1, column 12: the prefix \"u8\" of the string literal is not read: only plain "
         "string literals are."},
        {&kCStringSyntax, "char x[] = \"a\"\n  L\"b\";",
         "line 2, column 3: the prefix \"L\" of the string literal is not read: only plain string "
         "literals are."},
        {&kCStringSyntax, "char x[] = \"a\nb\";",
         "line 1, column 12: the string literal is not closed on its line."},
        {&kCStringSyntax, "char x[] = \"ab",
         "line 1, column 12: the string literal is not closed."},
        {&kCStringSyntax, "char x[] = \"a\xC3\xA9\";",
         "line 1, column 14: expected an ASCII character in the string literal, found "
         "\"\\xC3\"."},
        {&kCStringSyntax, "char x[] = \"a\" 1;",
         "line 1, column 16: expected a string literal or \";\", found \"1\"."},
        {&kCStringSyntax, "char x[] = \"a\"",
         "line 1, column 15: expected a string literal or \";\", found the end of the text."},
        {&kCStringSyntax, "char *p = \"a\";",
         "line 1, column 15: expected \"{\" or a string literal, found the end of the text."},
        {&kCStringSyntax, "char x[] = {\"a\", 1};",
         "line 1, column 18: expected \"}\", found \"1\"."},
        {&kCStringSyntax, "char x[] = \"a\"; char y[] = {1};",
         "line 1, column 28: found \"{\" after the array at line 1, column 12: only one array "
         "is read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.syntax->language) + " " + ::testing::PrintToString(c.text));
        const Outcome whole = Read(c.text, *c.syntax);
        // Only the message is in the table; the bytes before the fault are checked by the next
        // test.
        EXPECT_EQ(whole.error, c.expected);
        // Takes the whole Outcome as its standard, so the bytes handed over before the fault must
        // not depend on the cuts either, nor may the line and column.
        ExpectSameWhereverCut(c.text, *c.syntax, whole);
    }
}

// A fault ends the reading but does not take back what was already read: the items before it stay
// in the Outcome beside the message.
TEST(SourceReader, HandsOverTheBytesBeforeAFault) {
    EXPECT_EQ(Read("{1, 2, 300}", kCSyntax),
              (Outcome{"\x01\x02", "line 1, column 8: \"300\" is not a byte value (0 to 255)."}));
    // The last number is whole only at the end of the text, where the "}" is missing.
    EXPECT_EQ(Read("{1, 2", kCSyntax).bytes, "\x01\x02");
    // The broken escape gives no byte, not even a zero for its missing digits.
    EXPECT_EQ(Read("data = b'ab\\xZ", kPythonSyntax).bytes, "ab");
    // The \1 could still take more octal digits and the literal is not closed, so it gives no
    // byte, unlike the last number of the C array above.
    EXPECT_EQ(Read("data = b'a\\1", kPythonSyntax).bytes, "a");
    // The splice adds nothing and \x41 is "A"; \x100 is 256, one more than a byte holds, and the
    // reading stops there.
    EXPECT_EQ(Read("char x[] = \"ab\\\n\\x41\\x100\";", kCStringSyntax).bytes, "abA");
    // The fault is in the second literal: all of the first and the "c" before the bad escape are
    // kept.
    EXPECT_EQ(Read("char x[] = \"ab\" \"c\\q\";", kCStringSyntax).bytes, "abc");
}

// What xxd -i writes, for any bytes, reads back as those bytes.
TEST(SourceReader, ReadsXxdArraysBack) {
    // The data file is written over for each size, and xxd runs in this directory so that it can
    // be given the bare file name, from which it makes the array's name.
    test::TempDir dir;
    for (std::size_t size : {0, 1, 12, 13, 5000}) {
        const std::string bytes =
            test::AsString(test::RandomBytes(size, static_cast<std::uint32_t>(size)));
        // Random bytes with the size as their seed, so each size has the same contents on every
        // run.
        test::WriteFile(dir / "data.bin", bytes);
        const auto xxd = test::RunProcess({"xxd", "-i", "data.bin"}, "", dir.path());
        // Without xxd's text there is nothing to read back, so a failed run stops the test here
        // and shows what xxd reported.
        ASSERT_EQ(xxd.exitCode, 0) << xxd.standardError;
        const ConversionOptions c{OutputFormat::CByteArray, false, ""};
        EXPECT_EQ(test::DecodeOutcome<TextDecoder>(xxd.standardOutput, {}, c),
                  (Outcome{bytes, ""}));
        // One size is enough for the cuts: 13 bytes already take a second line of xxd's twelve.
        // The 5000 bytes give about 30,000 characters, and reading all of them once for each cut
        // would take far too long. This read also goes straight to the C syntax, without
        // TextDecoder.
        if (size == 13) ExpectSameWhereverCut(xxd.standardOutput, kCSyntax, {bytes, ""});
    }
}

}  // namespace
}  // namespace tarnwell
