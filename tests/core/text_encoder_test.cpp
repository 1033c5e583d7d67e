#include "core/encode/text_encoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/platform/code_page.h"
#include "core/text/vector_unit.h"
#include "support/encode_in_pieces.h"
#include "support/random_bytes.h"
#include "support/reference_formatter.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

// The text of `bytes` encoded in pieces that end at `cuts` (ascending offsets), by an
// encoder not told their count.
std::string EncodeInPieces(const std::vector<std::uint8_t>& bytes, const ConversionOptions& options,
                           const std::vector<std::size_t>& cuts) {
    TextEncoder encoder(options);
    return test::EncodeInPieces(encoder, bytes, cuts);
}

struct Setting {
    OutputFormat format;
    std::string prefix;  // empty: off
};

const std::vector<Setting> kSettings = {
    {OutputFormat::Hex, ""},
    {OutputFormat::Dec, ""},
    {OutputFormat::CByteArray, ""},
    {OutputFormat::Hex, "&H"},
    {OutputFormat::Dec, "0x"},
    {OutputFormat::CByteArray, "&H"},
    {OutputFormat::CByteArray, std::string(40, 'p')},
};

ConversionOptions OptionsOf(const Setting& setting) {
    return {setting.format, !setting.prefix.empty(), setting.prefix};
}

class TextEncoderTest : public ::testing::Test {
  protected:
    void SetUp() override { SetAnsiCodePage("UTF-8"); }
    void TearDown() override { UseScalarKernelsForTesting(false); }
};

// Where a chunk ends never changes the text: a cut at every offset of inputs long enough
// for the vector encoders and for several C lines, both with and without them.
TEST_F(TextEncoderTest, ACutAtAnyOffsetGivesTheSameText) {
    const auto bytes = test::RandomBytes(700, 5);
    for (bool vectors : {true, false}) {
        UseScalarKernelsForTesting(!vectors);
        for (const Setting& setting : kSettings) {
            const ConversionOptions options = OptionsOf(setting);
            const std::string expected =
                test::ReferenceFormat(bytes, setting.format, setting.prefix);
            for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
                ASSERT_EQ(EncodeInPieces(bytes, options, {cut}), expected)
                    << "cut " << cut << " format " << static_cast<int>(setting.format) << " prefix "
                    << setting.prefix.size() << " vectors " << vectors;
        }
    }
}

TEST_F(TextEncoderTest, RandomPiecesGiveTheSameText) {
    std::mt19937 random(17);
    for (const Setting& setting : kSettings) {
        for (std::uint32_t seed = 0; seed < 20; ++seed) {
            const auto bytes = test::RandomBytes(1 + random() % 20000, seed);
            std::vector<std::size_t> cuts;
            for (std::size_t at = random() % 300; at < bytes.size(); at += random() % 3000)
                cuts.push_back(at);
            ASSERT_EQ(EncodeInPieces(bytes, OptionsOf(setting), cuts),
                      test::ReferenceFormat(bytes, setting.format, setting.prefix))
                << "seed " << seed << " format " << static_cast<int>(setting.format);
        }
    }
}

// The size is counted without making the text, so it must match the text to the byte: a
// C line that breaks one item early or late shows here.
TEST_F(TextEncoderTest, TextSizeIsExact) {
    std::vector<std::vector<std::uint8_t>> inputs = {{}, {0}, std::vector<std::uint8_t>(40, 255)};
    for (std::uint32_t seed = 0; seed < 8; ++seed)
        inputs.push_back(test::RandomBytes(1 + seed * 997, seed));
    for (const Setting& setting : kSettings)
        for (const auto& bytes : inputs)
            EXPECT_EQ(TextEncoder(OptionsOf(setting)).TextSize(bytes),
                      test::ReferenceFormat(bytes, setting.format, setting.prefix).size())
                << bytes.size() << " bytes, format " << static_cast<int>(setting.format);
}

// An output written in place is emptied only where the longest text fits: no text, whatever
// its bytes, may be longer, nor shorter than the shortest that refuses a disk at once.
TEST_F(TextEncoderTest, EveryTextLiesBetweenTheShortestAndTheLargestSize) {
    std::vector<std::vector<std::uint8_t>> inputs;
    for (const std::uint8_t byte : {0, 9, 10, 99, 100, 255}) inputs.emplace_back(3000, byte);
    inputs.push_back(test::RandomBytes(5000, 3));
    inputs.emplace_back();
    for (const Setting& setting : kSettings) {
        const TextEncoder encoder(OptionsOf(setting));
        for (const auto& bytes : inputs) {
            const std::uint64_t size = encoder.TextSize(bytes);
            EXPECT_LE(encoder.ShortestTextSize(bytes.size()), size)
                << bytes.size() << " bytes, format " << static_cast<int>(setting.format);
            EXPECT_GE(encoder.LargestTextSize(bytes.size()), size)
                << bytes.size() << " bytes, format " << static_cast<int>(setting.format);
        }
    }
}

// What a layout adds to a C form is framing only: its text cuts like any other, and is
// counted to the byte (an output in place is emptied for the largest count).
TEST_F(TextEncoderTest, LaidOutTextsCutAndCountAsAnyOther) {
    CLayout everything;
    everything.align = 4096;
    everything.section = ".rodata.mine";
    everything.nul = true;
    everything.sizeAndEnd = true;
    everything.internal = true;
    CLayout nul;
    nul.nul = true;
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {}, {0}, test::RandomBytes(12, 4), test::RandomBytes(5000, 6)};
    for (const OutputFormat format : {OutputFormat::CArray, OutputFormat::CString}) {
        for (const CLayout& layout : {everything, nul}) {
            ConversionOptions options{format, false, ""};
            options.name = "data";
            options.layout = layout;
            const TextEncoder encoder(options);
            for (const auto& bytes : inputs) {
                const std::string whole = EncodeInPieces(bytes, options, {});
                const std::string shown = std::to_string(bytes.size()) + " bytes, format " +
                                          std::to_string(static_cast<int>(format)) +
                                          (layout.internal ? ", every option" : ", --nul");
                std::vector<std::size_t> cuts;
                for (const std::size_t cut : {1, 7, 3990, 3991})
                    if (cut <= bytes.size()) cuts.push_back(cut);
                EXPECT_EQ(EncodeInPieces(bytes, options, cuts), whole) << shown;
                EXPECT_EQ(encoder.TextSize(bytes), whole.size()) << shown;
                EXPECT_LE(encoder.ShortestTextSize(bytes.size()), whole.size()) << shown;
                EXPECT_GE(encoder.LargestTextSize(bytes.size()), whole.size()) << shown;
                EXPECT_NE(whole.find("const unsigned int data_len = " +
                                     std::to_string(bytes.size()) + ";\n"),
                          std::string::npos)
                    << shown;
            }
        }
    }
}

}  // namespace
}  // namespace tarnwell
