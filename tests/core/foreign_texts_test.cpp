// The table of foreign texts (support/foreign_texts.h) through the reader: the bytes the
// language gives, or a refusal with a place; never other bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/decode/source_reader.h"
#include "core/forms/source_syntax.h"
#include "support/decode_outcome.h"
#include "support/foreign_texts.h"

namespace tarnwell {
namespace {

using test::ForeignTexts;
using test::Outcome;

// The zeros a declared length adds are counted, not held: a few characters may declare
// gigabytes, up to the largest input.
TEST(ForeignTexts, ZerosToADeclaredLengthAreCountedNotHeld) {
    const test::DecodedPieces decoded = test::DecodeInPieces<SourceReader>(
        "unsigned char d[2147475456] = {1, 2};", {12}, kCArraySyntax, ItemPrefix());
    EXPECT_EQ(decoded, (test::DecodedPieces{"\x01\x02", std::nullopt, 2147475454}));
}

TEST(ForeignTexts, ReadAsTheLanguageDoesOrRefusedWithAPlace) {
    for (const auto& row : ForeignTexts()) {
        SCOPED_TRACE(std::string(row.syntax->language) + " " + ::testing::PrintToString(row.text));
        const Outcome whole =
            test::DecodeOutcome<SourceReader>(row.text, {}, *row.syntax, ItemPrefix());
        if (row.refusal.empty())
            EXPECT_EQ(whole, (Outcome{row.languageBytes, ""}));
        else
            EXPECT_EQ(whole.error, row.refusal);
        // A character at a time, the same.
        std::vector<std::size_t> every;
        for (std::size_t cut = 1; cut < row.text.size(); ++cut) every.push_back(cut);
        EXPECT_EQ(test::DecodeOutcome<SourceReader>(row.text, every, *row.syntax, ItemPrefix()),
                  whole);
    }
}

}  // namespace
}  // namespace tarnwell
