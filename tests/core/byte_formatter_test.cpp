/*
 * Holds FormatBytes to exact texts: fixed cases for each format, computed line lengths for the C
 * array, and a plain reference formatter for bulk random input. Small helpers build the options
 * and cut C array text into lines for the wrapping tests. The ANSI code page, the choice of
 * kernels and the memory figure are set outside the call being tested and stay set after it, so a
 * test that depends on one sets it first, and the kernel and memory overrides are taken off again
 * at the end.
 */
#include "core/encode/byte_formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/platform/available_memory.h"
#include "core/platform/code_page.h"
#include "core/text/conversion_error.h"
#include "core/text/vector_unit.h"
#include "support/random_bytes.h"
#include "support/reference_formatter.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::RandomBytes;

// The default prefix is stored even while addPrefix is false, so a plain Options(format) also
// checks that a switched-off prefix stays out of the text.
ConversionOptions Options(OutputFormat format, bool addPrefix = false, std::string prefix = "&H") {
    return ConversionOptions{format, addPrefix, std::move(prefix)};
}

std::string Format(const std::vector<std::uint8_t>& bytes, const ConversionOptions& options) {
    return FormatBytes(bytes, options);
}

// The obvious formatter, one item at a time, to hold the fast one against.
std::string Reference(const std::vector<std::uint8_t>& bytes, const ConversionOptions& options,
                      const std::string& ansiPrefix) {
    // options.prefix is not read here: the caller passes the prefix as it should look in the ANSI
    // code page. Under UTF-8 that is the same string.
    return test::ReferenceFormat(bytes, options.format, options.addPrefix ? ansiPrefix : "");
}

struct FormatCase {
    std::vector<std::uint8_t> bytes;
    ConversionOptions options;
    std::string expected;
};

class FormatterCases : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatterCases, GivesTheExactText) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(Format(c.bytes, c.options), c.expected);
}

// Covers one, two and three decimal digits. 0x0A also tells the formats apart: 0A in hex, 10 in
// decimal.
const std::vector<std::uint8_t> kSample = {0x00, 0x0A, 0xFF};

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FormatterCases,
    ::testing::Values(
        FormatCase{{}, Options(OutputFormat::Hex), ""},
        FormatCase{{}, Options(OutputFormat::Hex, true), ""},
        FormatCase{{}, Options(OutputFormat::Dec), ""},
        FormatCase{{}, Options(OutputFormat::Dec, true), ""},
        FormatCase{{}, Options(OutputFormat::CByteArray), "BYTE ByteArray[] = {};\r\n"},
        FormatCase{kSample, Options(OutputFormat::Hex), "000AFF"},
        FormatCase{kSample, Options(OutputFormat::Hex, true), "&H00&H0A&HFF"},
        FormatCase{kSample, Options(OutputFormat::Dec), "0,10,255,"},
        FormatCase{kSample, Options(OutputFormat::Dec, true), "&H0,&H10,&H255,"},
        FormatCase{kSample, Options(OutputFormat::CByteArray),
                   "BYTE ByteArray[] = {0, 10, 255, };\r\n"},
        FormatCase{{0x00}, Options(OutputFormat::CByteArray), "BYTE ByteArray[] = {0, };\r\n"},
        // A prefix switched on but empty changes nothing.
        FormatCase{kSample, Options(OutputFormat::Hex, true, ""), "000AFF"},
        FormatCase{kSample, Options(OutputFormat::CByteArray, true, ""),
                   "BYTE ByteArray[] = {0, 10, 255, };\r\n"},
        // A prefix switched off is ignored whatever it holds.
        FormatCase{kSample, Options(OutputFormat::Dec, false, "xyz"), "0,10,255,"},
        // High bytes are unsigned values.
        FormatCase{{0x80, 0xC8, 0x7F}, Options(OutputFormat::Dec), "128,200,127,"},
        FormatCase{{0x80, 0xC8},
                   Options(OutputFormat::CByteArray, true, "0x"),
                   "BYTE ByteArray[] = {0x128, 0x200, };\r\n"}));

// Splits a CByteArray text into its lines, each without its CR LF.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `start` moves past each CR LF found, so text behind the last one is not pushed as a line; it
    // leaves `start` short of the size and fails the check below.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text does not end in CR LF";
    return lines;
}

// A line ends once its items reach 200 characters. "255, " is 5 long, so 40 items make exactly
// 200, and the 20 characters of "BYTE ByteArray[] = {" come on top without counting.
TEST(CByteArrayWrap, FiftyMaximalBytesBreakAfterTheFortieth) {
    const auto lines =
        Lines(Format(std::vector<std::uint8_t>(50, 255), Options(OutputFormat::CByteArray)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 220u);
    EXPECT_TRUE(lines[0].ends_with("255, "));
    std::string second;
    for (int i = 0; i < 10; ++i) second += "255, ";
    EXPECT_EQ(lines[1], second + "};");
}

// "7, " is 3 long: 66 items make 198, still short of 200, and the 67th makes 201. The other 33
// share the last line with "};".
TEST(CByteArrayWrap, HundredSmallBytesBreakAfterTheSixtySeventh) {
    const auto lines =
        Lines(Format(std::vector<std::uint8_t>(100, 7), Options(OutputFormat::CByteArray)));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 20u + 67 * 3);
    EXPECT_EQ(lines[1].size(), 33u * 3 + 2);
}

TEST(CByteArrayWrap, AllByteValuesBreakAfterTheDocumentedValues) {
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    const auto lines = Lines(Format(bytes, Options(OutputFormat::CByteArray)));
    ASSERT_EQ(lines.size(), 6u);
    // First line: ten items of 3 and 43 of 4 (10 to 52) make 202. Second: 47 items of 4 (53 to 99)
    // and three of 5 make 203.
    const std::vector<std::string> lastItems = {"52, ", "102, ", "142, ", "182, ", "222, "};
    for (std::size_t i = 0; i < lastItems.size(); ++i) {
        // The space in front keeps "152, " from passing for "52, ".
        EXPECT_TRUE(lines[i].ends_with(" " + lastItems[i])) << lines[i];
        // Only the first line carries the 20-character opening. An item is at most 5 long and is
        // added only below 200, hence the upper limit of 204.
        const std::size_t itemPart = lines[i].size() - (i == 0 ? 20 : 0);
        EXPECT_GE(itemPart, 200u);
        EXPECT_LE(itemPart, 204u);
    }
    EXPECT_TRUE(lines[5].starts_with("223, "));
    EXPECT_TRUE(lines[5].ends_with("255, };"));
}

// Forty items fill the line exactly, so the break comes although no item follows, and "};" stands
// on a line of its own. Thirty-nine make 195 and do not break.
TEST(CByteArrayWrap, BreakAfterTheLastItemLeavesTheTrailerAlone) {
    const std::string forty =
        Format(std::vector<std::uint8_t>(40, 255), Options(OutputFormat::CByteArray));
    EXPECT_TRUE(forty.ends_with("255, \r\n};\r\n"));
    const std::string thirtyNine =
        Format(std::vector<std::uint8_t>(39, 255), Options(OutputFormat::CByteArray));
    EXPECT_EQ(Lines(thirtyNine).size(), 1u);
}

TEST(CByteArrayWrap, PrefixCountsTowardsTheLine) {
    const auto lines = Lines(
        Format(std::vector<std::uint8_t>(30, 255), Options(OutputFormat::CByteArray, true, "&H")));
    ASSERT_EQ(lines.size(), 2u);
    // "&H255, " is 7 long: 28 items make 196 and the 29th makes 203, leaving one for the second
    // line.
    EXPECT_EQ(lines[0].size(), 20u + 29 * 7);
}

TEST(CodePage, PrefixIsConvertedToTheAnsiCodePage) {
    const std::vector<std::uint8_t> one = {1};
    SetAnsiCodePage("CP1252");
    // The euro sign is the single byte 80 in CP1252. The expected literal is in two pieces because
    // a hex escape would otherwise take the digits "01" into itself.
    EXPECT_EQ(Format(one, Options(OutputFormat::Hex, true, "\xE2\x82\xAC")),
              "\x80"
              "01");
    // A character the code page lacks, with no near equivalent, becomes "?".
    EXPECT_EQ(Format(one, Options(OutputFormat::Hex, true, "\xE4\xB8\xAD")), "?01");
    EXPECT_EQ(Format(one, Options(OutputFormat::Hex, true, "&H")), "&H01");
    SetAnsiCodePage("UTF-8");
    EXPECT_EQ(Format(one, Options(OutputFormat::Hex, true, "\xE2\x82\xAC")),
              "\xE2\x82\xAC"
              "01");
}

// Random bytes in every format, against the reference, with prefixes short and long enough to take
// each of the formatter's paths.
TEST(FormatterMatchesReference, RandomInputs) {
    SetAnsiCodePage("UTF-8");
    const std::vector<std::string> prefixes = {
        "", "&H", "0x", "prefix-of-17-char", std::string(40, 'p'), std::string(300, 'q')};
    // Each case takes the next seed, so no two share one.
    std::uint32_t seed = 1;
    for (OutputFormat format : {OutputFormat::Hex, OutputFormat::Dec, OutputFormat::CByteArray}) {
        for (const auto& prefix : prefixes) {
            // The last size spans several of the runs the formatter works in.
            for (std::size_t size : {1u, 31u, 32u, 33u, 100u, 1000u, 5000u, 200003u}) {
                const auto bytes = RandomBytes(size, seed++);
                const ConversionOptions options = Options(format, true, prefix);
                const std::string expected = Reference(bytes, options, prefix);
                ASSERT_EQ(Format(bytes, options), expected)
                    << "format " << static_cast<int>(format) << " prefix " << prefix.size();
            }
        }
    }
}

// The decimal formats build several items at a time, so the mix of one-, two- and
// three-digit numbers, where a run of bytes ends, and where a C line breaks all matter.
// Inputs drawn from narrow ranges put every mix of digit counts in every position.
void CheckDecimalItemsOfEveryWidthAndPosition() {
    struct Range {
        int low, high;
    };
    // Both bounds are included. {9, 10} and {99, 100} mix neighbouring digit counts; {0, 0} and
    // {255, 255} give runs of a single width.
    const std::vector<Range> ranges = {{0, 9},     {10, 99}, {100, 255}, {0, 255}, {0, 0},
                                       {255, 255}, {9, 10},  {99, 100},  {0, 12},  {95, 105}};
    std::uint32_t seed = 7;
    for (OutputFormat format : {OutputFormat::Dec, OutputFormat::CByteArray}) {
        for (const Range& range : ranges) {
            for (std::size_t size : {15u, 16u, 17u, 47u, 64u, 65u, 200u, 4099u}) {
                auto bytes = RandomBytes(size, seed++);
                // Folds each byte into the range: for {95, 105}, 200 % 11 is 2, giving 97. For {0,
                // 255} the byte stays as it is.
                for (auto& byte : bytes)
                    byte =
                        static_cast<std::uint8_t>(range.low + byte % (range.high - range.low + 1));
                const ConversionOptions options = Options(format);
                const std::string expected = Reference(bytes, options, "");
                // A failure here returns from this helper only, so the caller still tries the
                // other kernels and still reaches its reset.
                ASSERT_EQ(Format(bytes, options), expected)
                    << "format " << static_cast<int>(format) << " range " << range.low << "-"
                    << range.high << " size " << size;
            }
        }
    }
}

// Both ways of making them are checked: the vector encoders where the processor has them,
// and the item table that takes their place elsewhere.
TEST(FormatterMatchesReference, DecimalItemsOfEveryWidthAndPosition) {
    for (bool vectors : {true, false}) {
        SCOPED_TRACE(vectors ? "vector encoders" : "item table");
        // The switch asks for the scalar path, hence the negation.
        UseScalarKernelsForTesting(!vectors);
        CheckDecimalItemsOfEveryWidthAndPosition();
    }
    UseScalarKernelsForTesting(false);
}

class MemoryLimit : public ::testing::Test {
  protected:
    // Runs after a failed test too, so a small limit cannot leak into later tests.
    void TearDown() override { OverrideAvailableMemoryForTesting(std::nullopt); }
};

TEST_F(MemoryLimit, TextTooLargeForMemoryIsOutOfMemory) {
    const std::vector<std::uint8_t> bytes(4 << 20, 1);
    // Each item is 16 prefix characters, a digit and a comma: 18 characters for each of 4 Mi
    // bytes, or 72 MiB against a limit of 16.
    OverrideAvailableMemoryForTesting(16 << 20);
    try {
        FormatBytes(bytes, Options(OutputFormat::Dec, true, std::string(16, 'x')));
        FAIL() << "expected an error";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "Out of memory");
    }
}

TEST_F(MemoryLimit, ExactSizeIsUsedWhenTheQuickBoundWouldNotFit) {
    // 4 MiB of zeros make 8 MiB of Dec text, though the quick bound says 16 MiB.
    const std::vector<std::uint8_t> bytes(4 << 20, 0);
    // Lies between the exact 8 MiB and the bound of 16 MiB, which allows 4 characters a byte as
    // for "255,". Judging by the bound alone would fail here.
    OverrideAvailableMemoryForTesting(12 << 20);
    const auto text = FormatBytes(bytes, Options(OutputFormat::Dec));
    EXPECT_EQ(text.size(), 8u << 20);
    EXPECT_EQ(text.substr(0, 6), "0,0,0,");
}

}  // namespace
}  // namespace tarnwell
