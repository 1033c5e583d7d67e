#include "core/job/file_conversion.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include <gtest/gtest.h>

#include "core/encode/byte_formatter.h"
#include "core/job/reverse_conversion.h"
#include "core/platform/available_memory.h"
#include "core/platform/code_page.h"
#include "core/platform/pending_output.h"
#include "core/text/conversion_error.h"
#include "support/no_temporary_folder.h"
#include "support/other_processes.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ReadFile;
using test::WriteFile;

class ConvertFileTest : public ::testing::Test {
  protected:
    void SetUp() override { SetAnsiCodePage("UTF-8"); }
    void TearDown() override { OverrideAvailableMemoryForTesting(std::nullopt); }

    // The message of the error ConvertFile raises, or "" when it succeeds.
    static std::string ErrorOf(const std::filesystem::path& in, const std::filesystem::path& out,
                               const ConversionOptions& options = {}) {
        try {
            ConvertFile(in, out, options);
        } catch (const ConversionError& error) {
            return error.what();
        }
        return "";
    }

    test::TempDir dir;
};

TEST_F(ConvertFileTest, WritesTheTextOfEachFormat) {
    WriteFile(dir / "in.bin", std::string("\x00\x0A\xFF", 3));
    const std::vector<std::pair<ConversionOptions, std::string>> cases = {
        {{OutputFormat::Hex, false, ""}, "000AFF"},
        {{OutputFormat::Dec, true, "&H"}, "&H0,&H10,&H255,"},
        {{OutputFormat::CByteArray, false, ""}, "BYTE ByteArray[] = {0, 10, 255, };\r\n"},
    };
    for (const auto& [options, expected] : cases) {
        ConvertFile(dir / "in.bin", dir / "out.txt", options);
        EXPECT_EQ(ReadFile(dir / "out.txt"), expected);
    }
}

TEST_F(ConvertFileTest, EmptyInputGivesTheTextForNoBytes) {
    WriteFile(dir / "empty", "");
    ConvertFile(dir / "empty", dir / "hex.txt", {OutputFormat::Hex, false, ""});
    EXPECT_EQ(std::filesystem::file_size(dir / "hex.txt"), 0u);
    ConvertFile(dir / "empty", dir / "c.txt", {OutputFormat::CByteArray, false, ""});
    EXPECT_EQ(ReadFile(dir / "c.txt"), "BYTE ByteArray[] = {};\r\n");
}

TEST_F(ConvertFileTest, ReplacesALongerExistingOutputWhole) {
    WriteFile(dir / "in.bin", "A");
    WriteFile(dir / "out.txt", std::string(10000, 'z'));
    ConvertFile(dir / "in.bin", dir / "out.txt", {});
    EXPECT_EQ(ReadFile(dir / "out.txt"), "41");
}

// A new output is made in a file of its own and named when whole; an existing one is
// written in place. Both must hold the same text, over inputs that span many of the
// formatter's runs.
TEST_F(ConvertFileTest, NewAndExistingOutputsGetTheSameText) {
    const std::vector<std::vector<std::uint8_t>> inputs = {test::RandomBytes(200003, 11),
                                                           std::vector<std::uint8_t>(200003, 255)};
    for (const auto& bytes : inputs) {
        WriteFile(dir / "in.bin", test::AsString(bytes));
        for (OutputFormat format :
             {OutputFormat::Hex, OutputFormat::Dec, OutputFormat::CByteArray}) {
            const ConversionOptions options{format, false, ""};
            const std::string expected = FormatBytes(bytes, options);
            std::filesystem::remove(dir / "new.txt");
            ConvertFile(dir / "in.bin", dir / "new.txt", options);
            WriteFile(dir / "existing.txt", std::string(1000000, 'z'));
            ConvertFile(dir / "in.bin", dir / "existing.txt", options);
            EXPECT_EQ(ReadFile(dir / "new.txt"), expected) << static_cast<int>(format);
            EXPECT_EQ(ReadFile(dir / "existing.txt"), expected) << static_cast<int>(format);
        }
    }
}

// Replaced whole, its bytes read as the text is staged; or, with a second name, in place, its
// bytes read whole first and the file emptied for exactly their text.
TEST_F(ConvertFileTest, ConvertingAFileOntoItselfReplacesItWithItsText) {
    const auto bytes = test::RandomBytes(400000, 7);
    std::string expected;
    for (auto byte : bytes) expected += std::to_string(byte) + ",";
    for (const bool inPlace : {false, true}) {
        WriteFile(dir / "self.bin", test::AsString(bytes));
        if (inPlace) std::filesystem::create_hard_link(dir / "self.bin", dir / "second-name.bin");
        ConvertFile(dir / "self.bin", dir / "self.bin", {OutputFormat::Dec, false, ""});
        EXPECT_EQ(ReadFile(dir / "self.bin"), expected) << (inPlace ? "in place" : "replaced");
        if (inPlace) {
            EXPECT_EQ(ReadFile(dir / "second-name.bin"), expected);
        }
    }
}

TEST_F(ConvertFileTest, AnOutputToKeepIsLeftAloneAndANewOneIsWritten) {
    WriteFile(dir / "in.bin", "AB");
    WriteFile(dir / "kept.txt", "old");
    for (const bool reverse : {false, true}) {
        InputFile input(dir / "in.bin");
        const ConversionOutcome outcome =
            reverse
                ? ReverseConvertInput(input, dir / "kept.txt", {}, nullptr, ExistingOutput::Keep)
                : ConvertInput(input, dir / "kept.txt", {}, nullptr, kMaxInputSize,
                               ExistingOutput::Keep);
        EXPECT_EQ(outcome, ConversionOutcome::OutputExists) << reverse;
        EXPECT_EQ(ReadFile(dir / "kept.txt"), "old") << reverse;
    }
    InputFile input(dir / "in.bin");
    EXPECT_EQ(
        ConvertInput(input, dir / "new.txt", {}, nullptr, kMaxInputSize, ExistingOutput::Keep),
        ConversionOutcome::Completed);
    EXPECT_EQ(ReadFile(dir / "new.txt"), "4142");
}

TEST_F(ConvertFileTest, NewOutputGetsTheUsualPermissions) {
    WriteFile(dir / "in.bin", "x");
    const mode_t previous = umask(022);
    ConvertFile(dir / "in.bin", dir / "out.txt", {});
    umask(previous);
    EXPECT_EQ(std::filesystem::status(dir / "out.txt").permissions(), std::filesystem::perms(0644));
}

// Failures of the input or the output are one table, run through ConvertFile and the binary
// alike: tests/bad_input/failure_cases_test.cpp.

TEST_F(ConvertFileTest, InputReadByAnotherProcessCanStillBeConverted) {
    WriteFile(dir / "in.bin", "data");
    test::LockHeldElsewhere reader(dir / "in.bin", /*exclusive=*/false);
    EXPECT_EQ(ErrorOf(dir / "in.bin", dir / "out.txt"), "");
}

// Memory stays the same onto new and existing outputs alike; only a file converted onto
// itself in place (here because it has a second name) is held: in a temporary file, or
// without a temporary folder, in memory, checked against what the system has.
TEST_F(ConvertFileTest, OnlyAFileConvertedOntoItselfInPlaceWithoutATemporaryFolderNeedsMemory) {
    WriteFile(dir / "out.txt", "keep me");
    const auto big = dir / "big.bin";
    WriteFile(big, "");
    std::filesystem::resize_file(big, 64 << 20);
    OverrideAvailableMemoryForTesting(32 << 20);
    EXPECT_EQ(ErrorOf(big, dir / "out.txt"), "");
    EXPECT_EQ(std::filesystem::file_size(dir / "out.txt"), 128u << 20);

    std::filesystem::create_hard_link(big, dir / "second-name.bin");
    {
        const test::NoTemporaryFolder noTemporaryFolder(dir / "no such folder");
        EXPECT_EQ(ErrorOf(big, big), "Out of memory");
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "second-name.bin"), 64u << 20);
    EXPECT_EQ(ErrorOf(big, big), "");
    EXPECT_EQ(std::filesystem::file_size(dir / "second-name.bin"), 128u << 20);
    EXPECT_EQ(ReadFile(dir / "second-name.bin").substr(0, 4), "0000");
}

TEST_F(ConvertFileTest, StreamsWithoutAKnownSizeAreReadToTheirEnd) {
    // /proc files report no size.
    const std::string content = ReadFile("/proc/sys/kernel/ostype");
    ASSERT_FALSE(content.empty());
    ConvertFile("/proc/sys/kernel/ostype", dir / "out.txt", {OutputFormat::Hex, false, ""});
    EXPECT_EQ(ReadFile(dir / "out.txt"),
              FormatBytes(
                  std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
                  {OutputFormat::Hex, false, ""}));
}

TEST_F(ConvertFileTest, PseudoFilesThatClaimNoSizeAreReadAnyway) {
    // cgroup files say they are empty, like those of /proc, yet have content.
    for (const char* candidate :
         {"/sys/fs/cgroup/cgroup.controllers", "/sys/fs/cgroup/unified/cgroup.controllers",
          "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error) ||
            std::filesystem::file_size(candidate, error) != 0)
            continue;
        const std::string content = ReadFile(candidate);
        if (content.empty()) continue;
        const ConversionOptions dec{OutputFormat::Dec, false, ""};
        ConvertFile(candidate, dir / "out.txt", dec);
        EXPECT_EQ(ReadFile(dir / "out.txt"),
                  FormatBytes(std::span(reinterpret_cast<const std::uint8_t*>(content.data()),
                                        content.size()),
                              dec))
            << candidate;
        return;
    }
    GTEST_SKIP() << "no cgroup file with content here";
}

using test::SmallFileSystem;

std::uint64_t FreeBytes(const std::filesystem::path& where) {
    return std::filesystem::space(where).available;
}

// A new output's text is written as it is made: one that just fits is written whole.
TEST_F(ConvertFileTest, NewOutputThatJustFitsIsWritten) {
    SmallFileSystem small(dir / "small", 64);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    // 30,000 zeros make 60,000 characters of Dec text, on 64 KiB.
    WriteFile(dir / "zeros.bin", std::string(30000, '\0'));
    ConvertFile(dir / "zeros.bin", dir / "small" / "out.txt", {OutputFormat::Dec, false, ""});
    std::string expected;
    for (int i = 0; i < 30000; ++i) expected += "0,";
    EXPECT_EQ(ReadFile(dir / "small" / "out.txt"), expected);
}

// The part written goes with the unnamed file it was written to, so the disk is not left
// full and no file with half a text appears. A pipe's length shows only as it is read.
// Where the folder takes no file aside, a new output is written where it stands: a failure
// part-way takes it away again, for every way in, and a stop before it is written too.
TEST_F(ConvertFileTest, ANewOutputWrittenInPlaceGoesAgainWhenTheJobFails) {
    struct Restore {
        ~Restore() { RefuseFilesAsideForTesting(false); }
    } restore;
    RefuseFilesAsideForTesting(true);
    // Read back, "zz" is a fault after bytes already written: the job fails part-way.
    WriteFile(dir / "bad.txt", "41424344" + std::string(100000, '4') + "zz");
    for (const ExistingOutput existing : {ExistingOutput::Replace, ExistingOutput::Keep}) {
        InputFile input(dir / "bad.txt");
        EXPECT_THROW(ReverseConvertInput(input, dir / "out.bin", {}, nullptr, existing),
                     ConversionError);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"))
            << (existing == ExistingOutput::Keep ? "kept" : "replaced");
    }
    // Stopped before it starts.
    struct StopAtOnce final : ConversionObserver {
        void Progressed(std::uint64_t, std::optional<std::uint64_t>) override {}
        bool StopRequested() const override { return true; }
    } stop;
    WriteFile(dir / "in.bin", "AB");
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}, &stop), ConversionOutcome::Stopped);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
    // An output that was there before is the user's: it stays, as the job left it.
    WriteFile(dir / "old.bin", "old");
    InputFile input(dir / "bad.txt");
    EXPECT_THROW(ReverseConvertInput(input, dir / "old.bin", {}), ConversionError);
    EXPECT_TRUE(std::filesystem::exists(dir / "old.bin"));
    // And one that succeeds is there whole.
    EXPECT_EQ(ConvertFile(dir / "in.bin", dir / "out.txt", {}), ConversionOutcome::Completed);
    EXPECT_EQ(ReadFile(dir / "out.txt"), "4142");
}

TEST_F(ConvertFileTest, NewOutputOnAFullDiskIsAWriteErrorAndLeavesNothing) {
    SmallFileSystem small(dir / "small", 64);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::uint64_t freeBefore = FreeBytes(dir / "small");
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    std::thread writer([&] { WriteFile(dir / "pipe", std::string(50000, 'x')); });
    const std::string error = ErrorOf(dir / "pipe", dir / "small" / "out.txt");
    writer.join();
    EXPECT_EQ(error, "Stream write error. No space left on device");
    EXPECT_FALSE(std::filesystem::exists(dir / "small" / "out.txt"));
    EXPECT_EQ(FreeBytes(dir / "small"), freeBefore);
}

// An input whose size is known is seen at once to need more room than the disk has.
TEST_F(ConvertFileTest, NewOutputThatCannotFitIsRefusedBeforeWriting) {
    SmallFileSystem small(dir / "small", 64);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    WriteFile(dir / "in.bin", std::string(50000, 'x'));
    const auto out = dir / "small" / "out.txt";
    EXPECT_EQ(ErrorOf(dir / "in.bin", out),
              "Cannot create file \"" + out.string() + "\". No space left on device");
    EXPECT_FALSE(std::filesystem::exists(out));
}

// An existing output is emptied only once its text is known to fit.
TEST_F(ConvertFileTest, ExistingOutputWithoutRoomForTheTextIsLeftAsItWas) {
    SmallFileSystem small(dir / "small", 64);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const auto out = dir / "small" / "out.txt";
    WriteFile(out, std::string(10000, 'k'));
    WriteFile(dir / "in.bin", std::string(50000, 'x'));
    EXPECT_EQ(ErrorOf(dir / "in.bin", out),
              "Cannot create file \"" + out.string() + "\". No space left on device");
    EXPECT_EQ(ReadFile(out), std::string(10000, 'k'));
    // The room the file holds itself counts: this text fits only once the old one is gone.
    const std::uint64_t room = FreeBytes(dir / "small") + 10000;
    WriteFile(dir / "fits.bin", std::string(static_cast<std::size_t>(room / 2 - 4096), 'x'));
    EXPECT_EQ(ErrorOf(dir / "fits.bin", out), "");
}

TEST_F(ConvertFileTest, ExistingOutputOverTheFileSizeLimitIsLeftAsItWas) {
    WriteFile(dir / "out.txt", "keep me");
    WriteFile(dir / "in.bin", std::string(6000, 'x'));
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limit = previous;
    limit.rlim_cur = 8192;
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    const std::string error = ErrorOf(dir / "in.bin", dir / "out.txt");
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(error, "Cannot create file \"" + (dir / "out.txt").string() + "\". File too large");
    EXPECT_EQ(ReadFile(dir / "out.txt"), "keep me");
}

// The text of a file converted onto itself is made whole beside it before it takes the
// file's place: a disk too small for its text, beside or in its place, keeps its bytes.
TEST_F(ConvertFileTest, AFileConvertedOntoItselfSurvivesAFullDisk) {
    SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const auto self = dir / "small" / "x.bin";
    const std::string bytes = test::AsString(test::RandomBytes(600 << 10, 3));
    WriteFile(self, bytes);
    EXPECT_EQ(ErrorOf(self, self),
              "Cannot create file \"" + self.string() + "\". No space left on device");
    EXPECT_EQ(ReadFile(self), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "small"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ConvertFileTest, AFileConvertedOntoItselfKeepsItsModeAndItsLinkStays) {
    WriteFile(dir / "self.bin", "AB");
    std::filesystem::permissions(dir / "self.bin", std::filesystem::perms(0600));
    std::filesystem::create_symlink("self.bin", dir / "link.bin");
    ConvertFile(dir / "link.bin", dir / "link.bin", {});
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bin"));
    EXPECT_EQ(ReadFile(dir / "self.bin"), "4142");
    EXPECT_EQ(std::filesystem::status(dir / "self.bin").permissions(),
              std::filesystem::perms(0600));
}

}  // namespace
}  // namespace tarnwell
