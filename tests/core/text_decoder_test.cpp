/*
 * Checks that TextDecoder turns hexadecimal, decimal and C array text back into bytes and reports
 * the exact place of a fault. Texts come from FormatBytes, for round trips, or are written by
 * hand; most pass through DecodeInPieces, which yields the decoded bytes together with an error
 * message that is empty on success. Many are decoded again with the text cut elsewhere, since a
 * stream may split it at any point and the outcome must not change. The code page is shared state
 * that outlives a test, so the fixture sets it to UTF-8 before and after each one.
 */
#include "core/decode/text_decoder.h"

#include <gtest/gtest.h>

#include <random>

#include "core/encode/byte_formatter.h"
#include "core/platform/code_page.h"
#include "core/text/conversion_error.h"
#include "support/decode_outcome.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

// Both the round trips and the cutting test loop over this list, so a format added here is tried
// with every prefix too.
constexpr OutputFormat kFormats[] = {OutputFormat::Hex, OutputFormat::Dec,
                                     OutputFormat::CByteArray};

using test::Outcome;

// Decodes `text` brought in pieces that end at `cuts` (ascending offsets), as a stream
// would bring it.
Outcome DecodeInPieces(std::string_view text, const ConversionOptions& options,
                       const std::vector<std::size_t>& cuts = {}) {
    return test::DecodeOutcome<TextDecoder>(text, cuts, options);
}

// Leaves out 0 and the size itself, so each piece holds one character: size 3 gives the cuts 1 and
// 2, while sizes 0 and 1 give none.
std::vector<std::size_t> EveryOffset(std::size_t size) {
    std::vector<std::size_t> cuts;
    for (std::size_t cut = 1; cut < size; ++cut) cuts.push_back(cut);
    return cuts;
}

// Checks that where the text is cut never changes the outcome: every single cut, and a
// character at a time.
void ExpectSameOutcomeWhereverCut(std::string_view text, const ConversionOptions& options,
                                  const Outcome& expected) {
    // Runs from 0 up to and including the size, so an empty first piece and an empty last piece
    // are tried as well. A text of n characters is decoded n + 2 times in all, counting the run
    // below, so this suits short texts only. A failed ASSERT_EQ leaves just this helper, and the
    // caller goes on with its next case.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
        ASSERT_EQ(DecodeInPieces(text, options, {cut}), expected) << "cut at " << cut;
    ASSERT_EQ(DecodeInPieces(text, options, EveryOffset(text.size())), expected)
        << "a character at a time";
}

std::string Text(std::span<const std::uint8_t> bytes, const ConversionOptions& options) {
    return FormatBytes(bytes, options);
}

// An absent prefix and an empty one differ: nullopt switches the prefix off, while "" switches it
// on with no text. Both have to read back.
ConversionOptions Options(OutputFormat format, std::optional<std::string> prefix = {}) {
    return {format, prefix.has_value(), prefix.value_or("")};
}

std::string Name(OutputFormat format) {
    return format == OutputFormat::Hex ? "hex" : format == OutputFormat::Dec ? "dec" : "c";
}

class TextDecoderTest : public ::testing::Test {
  protected:
    void SetUp() override { SetAnsiCodePage("UTF-8"); }
    // Needed because a test may switch to another code page and can end early on a failed
    // assertion.
    void TearDown() override { SetAnsiCodePage("UTF-8"); }
};

// Prefixes with digits, hexadecimal letters, commas, blanks, a line break and a character
// beyond ASCII: each item begins with the whole prefix, so all read back.
const std::vector<std::optional<std::string>> kPrefixes = {
    std::nullopt, "",    "&H",  "0x", "1",    "7",    "255", "AB", "a",  ",",  ", ",
    " ",          "  x", "a b", "9 ", "\t&H", "x\ny", "{",   "é",  "/*", "//", "'"};

TEST_F(TextDecoderTest, GivesBackTheBytesOfEveryFormatAndPrefix) {
    // Size 0 covers the text of no bytes at all. With 9 sizes, 3 formats and 22 prefixes this
    // makes 594 round trips.
    for (std::size_t size : {0, 1, 2, 39, 40, 41, 256, 1000, 70001}) {
        // The size doubles as the seed, so a failing combination named in the message can be
        // repeated with the same bytes.
        const auto bytes = test::RandomBytes(size, static_cast<std::uint32_t>(size));
        for (OutputFormat format : kFormats) {
            for (const auto& prefix : kPrefixes) {
                // The same options must serve for writing and reading, because the text itself
                // does not say where a prefix ends. With the prefix "255" the decimal item for
                // byte 7 reads "2557,", and only by taking off the whole prefix first does the
                // decoder find 7 rather than a number out of range.
                const ConversionOptions options = Options(format, prefix);
                const Outcome outcome = DecodeInPieces(Text(bytes, options), options);
                ASSERT_EQ(outcome, (Outcome{test::AsString(bytes), ""}))
                    << Name(format) << " prefix " << prefix.value_or("(off)") << " size " << size;
            }
        }
    }
}

TEST_F(TextDecoderTest, WhereTheTextIsCutChangesNothing) {
    // Items of every length, and C lines broken between them.
    std::vector<std::uint8_t> bytes = {0, 9, 10, 99, 100, 255, 7, 128, 16, 1};
    // The bytes above have one, two and three decimal digits (9, 10, 100), so cuts fall inside
    // numbers of each length as well as inside prefixes and between items.
    for (OutputFormat format : kFormats) {
        for (const auto& prefix : kPrefixes) {
            const ConversionOptions options = Options(format, prefix);
            SCOPED_TRACE(Name(format) + " prefix " + prefix.value_or("(off)"));
            ExpectSameOutcomeWhereverCut(Text(bytes, options), options,
                                         {test::AsString(bytes), ""});
        }
    }
    // Long texts in random pieces, as a pipe brings them.
    std::mt19937 random(7);
    // Too long for trying every cut, hence the random ones. Both seeds are fixed, so each run sees
    // the same bytes and cuts.
    const auto many = test::RandomBytes(300000, 3);
    for (OutputFormat format : kFormats) {
        for (const auto& prefix :
             {std::optional<std::string>(), std::optional<std::string>("&H")}) {
            const ConversionOptions options = Options(format, prefix);
            const std::string text = Text(many, options);
            std::vector<std::size_t> cuts;
            // The first cut lies between 0 and 4999 and each step between 0 and 69999. A step of 0
            // repeats an offset and so asks for an empty piece in the middle; the offsets still
            // never go down, as DecodeInPieces requires.
            for (std::size_t cut = random() % 5000; cut < text.size(); cut += random() % 70000)
                cuts.push_back(cut);
            EXPECT_EQ(DecodeInPieces(text, options, cuts), (Outcome{test::AsString(many), ""}))
                << Name(format);
        }
    }
}

TEST_F(TextDecoderTest, ThePrefixIsReadInTheCodePage) {
    SetAnsiCodePage("CP1252");
    const ConversionOptions options = Options(OutputFormat::Dec, "é");
    // In CP1252 the prefix is the single byte E9, where UTF-8 has the two bytes C3 A9, so matching
    // the prefix by its UTF-8 bytes would fail here. The literals are split because a hexadecimal
    // escape takes in all the hexadecimal digits after it: "\xE91" would not be E9 followed by
    // "1". The value 200 is C8.
    EXPECT_EQ(DecodeInPieces("\xE9"
                             "1,\xE9"
                             "200,",
                             options),
              (Outcome{"\x01\xC8", ""}));
}

TEST_F(TextDecoderTest, TakesWhatEditorsAndMailDoToTheText) {
    struct Case {
        OutputFormat format;
        std::optional<std::string> prefix;
        std::string text;
        // A string and not a character pointer, as decoded bytes may include zero. The case with 0
        // and 255 has to give its length of 2, or the string would end at the zero and be empty.
        std::string bytes;
    };
    // Without a prefix, hexadecimal digits pair up regardless of blanks: "414", a line break and
    // "2 4 3" make 41 42 43, which is "ABC". C numbers follow C's own rules, so 0102 is octal for
    // 66, the letter "B", just as 0x41 is "A". Text before the "{" is passed over, which is why a
    // broken byte-order mark does no harm in C but is an error in hexadecimal text.
    const std::vector<Case> cases = {
        // Line breaks of either kind and blanks between items; lower-case digits.
        {OutputFormat::Hex, {}, "4142\r\n43 44\n\t45ff\n", "ABCDE\xFF"},
        {OutputFormat::Hex, "0x", "0x41 0x42\n0x4a\n", "ABJ"},
        {OutputFormat::Hex, {}, "", ""},
        {OutputFormat::Hex, {}, " \r\n", ""},
        // Hex wrapped by another tool at any column: the digits pair up across blanks and
        // line breaks, as `xxd -r -p` reads them (`fold -w 5`, `basenc --base16 -w 3`).
        {OutputFormat::Hex, {}, "48656\nC6C6F\n21\n", "Hello!"},
        {OutputFormat::Hex, {}, "414\r\n2 4 3", "ABC"},
        {OutputFormat::Hex, {}, "4\n\n\t1", "A"},
        // A UTF-8 byte-order mark at the very start, from an editor, in every format.
        {OutputFormat::Hex,
         {},
         "\xEF\xBB\xBF"
         "4142",
         "AB"},
        {OutputFormat::Hex, {}, "\xEF\xBB\xBF", ""},
        {OutputFormat::Dec,
         {},
         "\xEF\xBB\xBF"
         "1,2,",
         "\x01\x02"},
        {OutputFormat::CByteArray, {}, "\xEF\xBB\xBF{1};", "\x01"},
        {OutputFormat::CByteArray, {}, "\xEF\xBB{1};", "\x01"},  // text before the "{"
        // A prefix that begins with the mark (U+FEFF) keeps it; in C the prefix comes later.
        {OutputFormat::Dec,
         "\xEF\xBB\xBF"
         "x",
         "\xEF\xBB\xBF"
         "x1,\xEF\xBB\xBF"
         "x2,",
         "\x01\x02"},
        {OutputFormat::CByteArray, "\xEF\xBB\xBF",
         "\xEF\xBB\xBF{\xEF\xBB\xBF"
         "1};",
         "\x01"},
        // No separator after the last number, with or without a line end after it.
        {OutputFormat::Dec, {}, "1,2,3", "\x01\x02\x03"},
        {OutputFormat::Dec, {}, "1,2,3\r\n", "\x01\x02\x03"},
        {OutputFormat::Dec, {}, "1,\r\n2,\n 3,\n", "\x01\x02\x03"},
        {OutputFormat::Dec, "&H", "&H1, &H2,\n&H3", "\x01\x02\x03"},
        {OutputFormat::Dec, {}, "", ""},
        // Our own array with LF line ends, and arrays from elsewhere.
        {OutputFormat::CByteArray, {}, "BYTE ByteArray[] = {72, 105, \n33, };\n", "Hi!"},
        {OutputFormat::CByteArray, {}, "BYTE ByteArray[] = {};\r\n", ""},
        {OutputFormat::CByteArray,
         {},
         "static const unsigned char logo[3] = {\n  72,105 , 33\n};",
         "Hi!"},
        {OutputFormat::CByteArray, {}, "uint8_t x[]={0,255,};", std::string("\0\xFF", 2)},
        {OutputFormat::CByteArray, {}, "{0x41, 0102};\r\nint x;", "AB"},
        {OutputFormat::CByteArray, "(BYTE)", "char a[] = { (BYTE)1, (BYTE)2 };", "\x01\x02"},
    };
    for (const auto& c : cases) {
        const ConversionOptions options = Options(c.format, c.prefix);
        SCOPED_TRACE(Name(c.format) + " " + ::testing::PrintToString(c.text));
        // The empty error string demands success, so a case that gives the right bytes and then
        // reports a fault fails too.
        ExpectSameOutcomeWhereverCut(c.text, options, {c.bytes, ""});
    }
}

TEST_F(TextDecoderTest, SaysWhatIsWrongAndWhere) {
    struct Case {
        OutputFormat format;
        std::optional<std::string> prefix;
        std::string text;
        std::string message;
    };
    // A bad number is placed at its first character, but a missing separator at the character
    // found in its stead: "1,256," fails at column 3, and "1;2," at column 2. With a prefix each
    // hexadecimal item must be complete by itself, so "&H4 1" is odd at its "4", whereas without
    // one only the total counts. Leading zeros are refused in decimal text, while in C they mean
    // octal, so "09" fails for its digit 9.
    const std::vector<Case> cases = {
        // Hex.
        {OutputFormat::Hex,
         {},
         "41\n42\n  4G",
         "line 3, column 4: expected a hexadecimal digit, found \"G\"."},
        {OutputFormat::Hex, {}, "ABC", "line 1, column 3: odd number of hexadecimal digits."},
        // Only an odd total is wrong: the message names the last digit.
        {OutputFormat::Hex, {}, "AB C D E", "line 1, column 8: odd number of hexadecimal digits."},
        {OutputFormat::Hex, {}, "414\n24\n", "line 2, column 2: odd number of hexadecimal digits."},
        {OutputFormat::Hex,
         {},
         "4 G",
         "line 1, column 3: expected a hexadecimal digit, found \"G\"."},
        // The columns of the first line count from after a byte-order mark; a mark anywhere
        // else, or a part of one, is text.
        {OutputFormat::Hex,
         {},
         "\xEF\xBB\xBF"
         "41G",
         "line 1, column 3: expected a hexadecimal digit, found \"G\"."},
        {OutputFormat::Hex,
         {},
         "\xEF\xBB"
         "41",
         "line 1, column 1: expected a hexadecimal digit, found \"\\xEF\"."},
        {OutputFormat::Hex,
         {},
         "\xEF",
         "line 1, column 1: expected a hexadecimal digit, found \"\\xEF\"."},
        {OutputFormat::Hex,
         {},
         "41\xEF\xBB\xBF",
         "line 1, column 3: expected a hexadecimal digit, found \"\\xEF\"."},
        {OutputFormat::Dec,
         {},
         "\xEF\xBB\xBF\xEF\xBB\xBF"
         "1,",
         "line 1, column 1: expected a decimal digit, found \"\\xEF\"."},
        {OutputFormat::Hex,
         {},
         "4142\x01",
         "line 1, column 5: expected a hexadecimal digit, found \"\\x01\"."},
        {OutputFormat::Hex,
         {},
         "41,42",
         "line 1, column 3: expected a hexadecimal digit, found \",\"."},
        {OutputFormat::Hex, "&H", "&H41&H4242",
         "line 1, column 9: the prefix \"&H\" is missing before \"42\"."},
        {OutputFormat::Hex, "&H", "&h41",
         "line 1, column 1: expected the prefix \"&H\", found \"&h\"."},
        {OutputFormat::Hex, "&H", "&H41&X42",
         "line 1, column 5: expected the prefix \"&H\", found \"&X\"."},
        {OutputFormat::Hex, "&H", "&H41&",
         "line 1, column 5: expected the prefix \"&H\", found \"&\" and the end of the text."},
        {OutputFormat::Hex, "&H", "&H41\n&H",
         "line 2, column 3: expected a hexadecimal digit, found the end of the text."},
        {OutputFormat::Hex, "&H", "&H4&H41", "line 1, column 3: odd number of hexadecimal digits."},
        {OutputFormat::Hex, "&H", "&H4 1", "line 1, column 3: odd number of hexadecimal digits."},
        {OutputFormat::Hex, "0x", "41",
         "line 1, column 1: the prefix \"0x\" is missing before \"41\"."},
        // A line break inside the prefix starts a new line.
        {OutputFormat::Hex, "x\ny", "x\ny41x\ny4G",
         "line 3, column 3: expected a hexadecimal digit, found \"G\"."},
        // Dec.
        {OutputFormat::Dec,
         {},
         "1,2,\n3,256,",
         "line 2, column 3: \"256\" is not a byte value (0 to 255)."},
        {OutputFormat::Dec,
         {},
         "1,99999999999999999999,",
         "line 1, column 3: \"9999999999999999...\" is not a byte value (0 to 255)."},
        {OutputFormat::Dec, {}, "007,", "line 1, column 1: \"007\" has leading zeros."},
        // The same faults amid whole items, where the fast path reads.
        {OutputFormat::Dec, {}, "1,2,007,4,5,6,", "line 1, column 5: \"007\" has leading zeros."},
        {OutputFormat::Dec,
         {},
         "1,256,4,5,6,",
         "line 1, column 3: \"256\" is not a byte value (0 to 255)."},
        {OutputFormat::Dec,
         {},
         "1,1000,4,5,6,",
         "line 1, column 3: \"1000\" is not a byte value (0 to 255)."},
        {OutputFormat::CByteArray,
         {},
         "{1, 2, 09, 4, 5, 6, };",
         "line 1, column 8: \"09\" is not a valid C integer."},
        {OutputFormat::Dec, {}, "0x41,", "line 1, column 1: \"0x41\" is not a decimal number."},
        {OutputFormat::Dec,
         {},
         "1;2,",
         "line 1, column 2: expected \",\" after \"1\", found \";\"."},
        {OutputFormat::Dec,
         {},
         "1 2,",
         "line 1, column 2: expected \",\" after \"1\", found a blank."},
        {OutputFormat::Dec,
         {},
         "1\r\n2,",
         "line 1, column 2: expected \",\" after \"1\", found a line break."},
        {OutputFormat::Dec, {}, "1,,2", "line 1, column 3: expected a decimal digit, found \",\"."},
        {OutputFormat::Dec,
         {},
         "1,-2,",
         "line 1, column 3: expected a decimal digit, found \"-\"."},
        {OutputFormat::Dec, "&H", "&H1,2,",
         "line 1, column 5: the prefix \"&H\" is missing before \"2\"."},
        {OutputFormat::Dec, "&H", "&H",
         "line 1, column 3: expected a decimal digit, found the end of the text."},
        // C.
        {OutputFormat::CByteArray,
         {},
         "1, 2, ",
         "line 1, column 7: expected \"{\", found the end of the text."},
        {OutputFormat::CByteArray,
         {},
         "BYTE a[] = {1, 2",
         "line 1, column 17: expected \",\" or \"}\" after \"2\", found the end of the text."},
        {OutputFormat::CByteArray,
         {},
         "BYTE a[] = {1, 2,",
         "line 1, column 18: expected \"}\", found the end of the text."},
        {OutputFormat::CByteArray,
         {},
         "{1, 2 3}",
         "line 1, column 7: expected \",\" or \"}\" after \"2\", found \"3\"."},
        {OutputFormat::CByteArray,
         {},
         "{1, 2}",
         "line 1, column 7: expected \";\" after \"}\", found the end of the text."},
        {OutputFormat::CByteArray,
         {},
         "{1, 2};\r\nint y[] = {3};",
         "line 2, column 11: found \"{\" after the array at line 1, column 1: only one array is "
         "read."},
        {OutputFormat::CByteArray,
         {},
         "{1, 0x4G}",
         "line 1, column 5: \"0x4G\" is not a valid C integer."},
        {OutputFormat::CByteArray,
         {},
         "{0x100}",
         "line 1, column 2: \"0x100\" is not a byte value (0 to 255)."},
        {OutputFormat::CByteArray,
         {},
         "{1, -2}",
         "line 1, column 5: expected a number, found \"-\"."},
        {OutputFormat::CByteArray,
         {},
         "{1,\r\n 300};",
         "line 2, column 2: \"300\" is not a byte value (0 to 255)."},
        {OutputFormat::CByteArray, "&H", "BYTE ByteArray[] = {&H1, 2, };",
         "line 1, column 26: the prefix \"&H\" is missing before \"2\"."},
    };
    for (const auto& c : cases) {
        const ConversionOptions options = Options(c.format, c.prefix);
        SCOPED_TRACE(Name(c.format) + " " + ::testing::PrintToString(c.text));
        // The uncut run is compared with the written message first, and then serves as the
        // yardstick for the cut runs. The table holds no bytes, so a wrong byte that came out the
        // same for every cut would pass here; the next test names the bytes for a few faults.
        const Outcome whole = DecodeInPieces(c.text, options);
        EXPECT_EQ(whole.error, c.message);
        // The bytes before the fault, too, are the same wherever the text is cut.
        ExpectSameOutcomeWhereverCut(c.text, options, whole);
    }
}

TEST_F(TextDecoderTest, HandsOverTheBytesBeforeAFault) {
    // The fault in 256 must not take the 3 before it along, although both stand on the same line.
    EXPECT_EQ(DecodeInPieces("1,2,\n3,256,", Options(OutputFormat::Dec)).bytes, "\x01\x02\x03");
    // The lone "4" before the "G" is half a byte and must not be handed over.
    EXPECT_EQ(DecodeInPieces("41 42 4G", Options(OutputFormat::Hex)).bytes, "AB");
    // The last number is whole only at the end of the text, where the "}" is missing.
    EXPECT_EQ(DecodeInPieces("{1, 2", Options(OutputFormat::CByteArray)).bytes, "\x01\x02");
}

TEST_F(TextDecoderTest, CountsLinesAcrossLongTexts) {
    // The fast paths skip whole lines; the place of the fault must still be exact.
    std::string hex;
    for (int i = 0; i < 1000; ++i) hex += "000102030405060708090A0B0C0D0E0F\n";
    hex += "41 4G";
    EXPECT_EQ(DecodeInPieces(hex, Options(OutputFormat::Hex), {4096, 8192}).error,
              "line 1001, column 5: expected a hexadecimal digit, found \"G\".");

    const std::vector<std::uint8_t> bytes(5000, 200);
    std::string c = Text(bytes, Options(OutputFormat::CByteArray));
    // Relies on FormatBytes ending the array with exactly four characters after the last item. If
    // that ending changes, this offset must change with it, or the bad number lands in the wrong
    // place.
    const std::size_t at = c.size() - 4;  // before the trailer
    c.insert(at, "256, ");
    const auto lines = std::count(c.begin(), c.begin() + at, '\n');
    // The place is worked out from the text, so the test does not depend on how many items
    // FormatBytes puts on a line. The character right after a line break is at distance 1 from it,
    // which is column 1. The search may start at the offset itself, since the inserted "2" stands
    // there.
    const auto column = at - c.rfind('\n', at);
    EXPECT_EQ(DecodeInPieces(c, Options(OutputFormat::CByteArray), {100, 20000}).error,
              "line " + std::to_string(lines + 1) + ", column " + std::to_string(column) +
                  ": \"256\" is not a byte value (0 to 255).");
}

TEST_F(TextDecoderTest, RefusesAPrefixThatCannotBeToldFromTheEndOfAnArray) {
    // The second prefix shows that a leading blank does not help: blanks may stand between items
    // anyway, so the "}" is still the first thing that counts.
    for (const std::string prefix : {"}", " };"}) {
        try {
            // The refusal has to come from the constructor, before any text is given; the decoder
            // is never used.
            TextDecoder decoder(Options(OutputFormat::CByteArray, prefix));
            // Unlike FAIL, this does not leave the test, so the other prefix is still tried.
            ADD_FAILURE() << prefix;
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "a C array with the prefix \"" + prefix +
                          "\" cannot be read back: a \"}\" where an item begins closes the array.");
        }
    }
    // The same prefix is no trouble where nothing ends with "}".
    const ConversionOptions dec = Options(OutputFormat::Dec, "}");
    // In decimal text the "}" is an ordinary prefix character, so "}1,}2," reads as 1 and 2.
    EXPECT_EQ(DecodeInPieces("}1,}2,", dec), (Outcome{"\x01\x02", ""}));
}

}  // namespace
}  // namespace tarnwell
