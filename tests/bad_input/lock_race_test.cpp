// Converters that meet on the same file at the same moment: one of them may be refused,
// but no file is ever cut short, interleaved or read half-written.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <ostream>
#include <string>

#include "support/random_bytes.h"
#include "support/reference_formatter.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"

namespace tarnwell::test {
namespace {

constexpr int kRounds = 40;
constexpr char kInUse[] = "The file is in use by another process";

bool RefusedWith(const ProcessResult& result, const std::string& message) {
    return result.exited && result.exitCode == 1 &&
           result.standardError == "tarnwell-convert: " + message + ".\n";
}

bool Succeeded(const ProcessResult& result) {
    return result.exited && result.exitCode == 0 && result.standardError.empty();
}

class LockRaceTest : public ::testing::Test {
  protected:
    LockRaceTest() {
        // Different sizes, so a text cut short or mixed from the two shows at once.
        WriteFile(first_, AsString(RandomBytes(3 << 20, 31)));
        WriteFile(second_, AsString(RandomBytes(2 << 20, 32)));
        firstText_ = ReferenceFormat(ReadFile(first_), OutputFormat::Hex, "");
        secondText_ = ReferenceFormat(ReadFile(second_), OutputFormat::Hex, "");
    }

    TempDir folder_;
    std::filesystem::path first_ = folder_ / "first.bin";
    std::filesystem::path second_ = folder_ / "second.bin";
    std::filesystem::path shared_ = folder_ / "shared output.txt";
    std::string firstText_;
    std::string secondText_;
};

TEST_F(LockRaceTest, TwoConvertersWritingOneOutputNeverInterleave) {
    const std::string refused = "Cannot create file \"" + shared_.string() + "\". " + kInUse;
    int conflicts = 0;
    for (int round = 0; round < kRounds; ++round) {
        ConverterProcess one({"-o", shared_.native(), first_.native()});
        ConverterProcess two({"-o", shared_.native(), second_.native()});
        const ProcessResult first = one.Finish();
        const ProcessResult second = two.Finish();

        ASSERT_TRUE(Succeeded(first) || RefusedWith(first, refused)) << first.standardError;
        ASSERT_TRUE(Succeeded(second) || RefusedWith(second, refused)) << second.standardError;
        ASSERT_TRUE(Succeeded(first) || Succeeded(second)) << "both were refused";
        conflicts += !Succeeded(first) || !Succeeded(second);

        const std::string text = ReadFile(shared_);
        if (!Succeeded(second))
            ASSERT_EQ(text, firstText_) << "round " << round;
        else if (!Succeeded(first))
            ASSERT_EQ(text, secondText_) << "round " << round;
        else
            ASSERT_TRUE(text == firstText_ || text == secondText_) << "round " << round;
    }
    std::cout << conflicts << " of " << kRounds << " rounds met on the lock\n";
}

TEST_F(LockRaceTest, AConverterNeverReadsAFileAnotherIsWriting) {
    const std::filesystem::path copy = folder_ / "copy.txt";
    const std::string writeRefused = "Cannot create file \"" + shared_.string() + "\". " + kInUse;
    const std::string readRefused = "Cannot open file \"" + shared_.string() + "\". " + kInUse;
    WriteFile(shared_, firstText_);
    int conflicts = 0;
    for (int round = 0; round < kRounds; ++round) {
        const std::filesystem::path& source = round % 2 ? first_ : second_;
        ConverterProcess writer({"-o", shared_.native(), source.native()});
        ConverterProcess reader({"-o", copy.native(), shared_.native()});
        const ProcessResult written = writer.Finish();
        const ProcessResult read = reader.Finish();

        ASSERT_TRUE(Succeeded(written) || RefusedWith(written, writeRefused))
            << written.standardError;
        ASSERT_TRUE(Succeeded(read) || RefusedWith(read, readRefused)) << read.standardError;
        conflicts += !Succeeded(written) || !Succeeded(read);
        if (Succeeded(read)) {
            const std::string text = ReadFile(copy);
            ASSERT_TRUE(text == ReferenceFormat(firstText_, OutputFormat::Hex, "") ||
                        text == ReferenceFormat(secondText_, OutputFormat::Hex, ""))
                << "round " << round << ": the reader saw a file half-written";
        }
    }
    std::cout << conflicts << " of " << kRounds << " rounds met on the lock\n";
}

// The moment that matters, held open: the reader has opened the file and is about to lock
// it when another converter rewrites it whole. Locking comes before the reader learns the
// size, so it must read the new version whole.
struct RewriteCase {
    const char* name;
    std::size_t oldSize;
    std::size_t newSize;
};

const RewriteCase kRewriteCases[] = {
    {"GrowsWhileTheReaderWaits", 1000, 3000},
    {"ShrinksWhileTheReaderWaits", 3000, 1000},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const RewriteCase& c, std::ostream* out) { *out << c.name; }

class RewriteRaceTest : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(RewriteRaceTest, AReaderAboutToLockSeesTheWholeNewVersion) {
    const RewriteCase& rewrite = GetParam();
    TempDir folder;
    const std::filesystem::path shared = folder / "shared.txt";
    const std::filesystem::path source = folder / "source.bin";
    const std::filesystem::path copy = folder / "copy.txt";
    WriteFile(shared, std::string(rewrite.oldSize, 'o'));
    const std::string newBytes = AsString(RandomBytes(rewrite.newSize / 2, 33));
    WriteFile(source, newBytes);

    ConverterStoppedBeforeLocking reader({"-o", copy.native(), shared.native()});
    const ProcessResult written = RunConverter({"-o", shared.native(), source.native()});
    ASSERT_TRUE(Succeeded(written)) << written.standardError;
    const ProcessResult read = reader.Finish();

    ASSERT_TRUE(Succeeded(read)) << read.standardError;
    const std::string copied = ReadFile(copy);
    const std::string expected =
        ReferenceFormat(ReferenceFormat(newBytes, OutputFormat::Hex, ""), OutputFormat::Hex, "");
    ASSERT_EQ(copied.size(), expected.size()) << "the reader took the size of the old version";
    EXPECT_TRUE(copied == expected) << "the reader saw a mixture of versions";
}

INSTANTIATE_TEST_SUITE_P(BadInput, RewriteRaceTest, ::testing::ValuesIn(kRewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The writer's side of the same moment: it has opened the existing output and is about to
// lock it when another converter replaces the output whole. The file it then locks has no
// name any more: its text must still reach the output's name, and nothing else appear.
TEST(OutputRace, AWriterWhoseOutputIsReplacedBeforeItsLockWritesUnderTheName) {
    TempDir folder;
    const std::filesystem::path output = folder / "out.txt";
    WriteFile(output, "the output of an earlier conversion\n");
    WriteFile(folder / "first.bin", "first");
    WriteFile(folder / "second.bin", "second");

    // Its first lock is its input's, its second the output's.
    ConverterStoppedBeforeLocking late({"-o", output.native(), (folder / "second.bin").native()},
                                       2);
    const ProcessResult first =
        RunConverter({"-o", output.native(), (folder / "first.bin").native()});
    ASSERT_TRUE(Succeeded(first)) << first.standardError;
    const ProcessResult second = late.Finish();

    EXPECT_TRUE(Succeeded(second)) << second.standardError;
    EXPECT_EQ(ReadFile(output), ReferenceFormat("second", OutputFormat::Hex, ""));
    EXPECT_EQ(EntriesIn(folder.path()), 3u) << "a file was made beside the output";
}

// With -n, an output that appears after the check that nothing is there, while the input is
// opened, is left alone as one found by the check would be.
struct AppearingOutput {
    const char* name;
    void (*make)(const std::filesystem::path& output);
};

const AppearingOutput kAppearingOutputs[] = {
    {"File", [](const std::filesystem::path& output) { WriteFile(output, "someone else's"); }},
    {"DanglingLink",
     [](const std::filesystem::path& output) {
         std::filesystem::create_symlink("nowhere", output);
     }},
};

void PrintTo(const AppearingOutput& c, std::ostream* out) { *out << c.name; }

class NoClobberRaceTest : public ::testing::TestWithParam<AppearingOutput> {};

TEST_P(NoClobberRaceTest, AnOutputThatAppearsDuringTheRunIsLeftAlone) {
    TempDir folder;
    const std::filesystem::path output = folder / "out.txt";
    WriteFile(folder / "in.bin", "new");

    ConverterStoppedBeforeLocking converter(
        {"-n", "-o", output.native(), (folder / "in.bin").native()});
    GetParam().make(output);
    const ProcessResult result = converter.Finish();

    EXPECT_TRUE(RefusedWith(result, "not replacing '" + output.native() + "': it exists"))
        << result.exitCode << " " << result.standardError;
    const auto status = std::filesystem::symlink_status(output);
    if (std::filesystem::is_symlink(status))
        EXPECT_EQ(std::filesystem::read_symlink(output), "nowhere");
    else
        EXPECT_EQ(ReadFile(output), "someone else's");
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

INSTANTIATE_TEST_SUITE_P(BadInput, NoClobberRaceTest, ::testing::ValuesIn(kAppearingOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarnwell::test
