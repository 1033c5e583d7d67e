#include "core/platform/pending_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include <gtest/gtest.h>

#include "core/conversion_error.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ReadFile;
using test::WriteFile;

std::size_t EntriesIn(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}

class PendingOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PendingOutput::Begin(dir / "probe"))
            GTEST_SKIP() << "the temporary folder's file system takes no files without a name";
    }

    test::TempDir dir;
};

TEST_F(PendingOutputTest, TheOutputAppearsWholeOnlyWhenPublished) {
    const mode_t previous = umask(027);
    auto pending = PendingOutput::Begin(dir / "out.txt");
    umask(previous);
    ASSERT_TRUE(pending);
    pending->Write("000A");
    pending->Write("FF");
    EXPECT_EQ(EntriesIn(dir.path()), 0u);

    pending->Publish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "000AFF");
    EXPECT_EQ(std::filesystem::status(dir / "out.txt").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST_F(PendingOutputTest, AnAbandonedOutputLeavesNothingBehind) {
    {
        auto pending = PendingOutput::Begin(dir / "out.txt");
        ASSERT_TRUE(pending);
        pending->Write("partial");
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST_F(PendingOutputTest, AnEmptyTextMakesAnEmptyFile) {
    auto pending = PendingOutput::Begin(dir / "empty.txt");
    ASSERT_TRUE(pending);
    pending->Publish();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty.txt"), 0u);
}

TEST_F(PendingOutputTest, IsNotMadeWhereTheFolderCannotTakeIt) {
    const std::vector<std::filesystem::path> paths = {
        dir / "missing" / "out.txt", dir / "new-folder/", "", "/proc/tarnwell-pending-test"};
    for (const auto& path : paths) EXPECT_FALSE(PendingOutput::Begin(path)) << path;
}

TEST_F(PendingOutputTest, PathIsFreeOnlyWhereNothingStands) {
    WriteFile(dir / "existing.txt", "old");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* taken : {"existing.txt", "folder", "dangling"})
        EXPECT_FALSE(PathIsFree(dir / taken)) << taken;
    EXPECT_TRUE(PathIsFree(dir / "new.txt"));
}

TEST_F(PendingOutputTest, ANameTakenMeanwhileHasItsContentReplacedInPlace) {
    auto pending = PendingOutput::Begin(dir / "out.txt");
    ASSERT_TRUE(pending);
    pending->Write("0,10,255,");
    WriteFile(dir / "out.txt", "a longer text written by someone else");
    std::filesystem::create_hard_link(dir / "out.txt", dir / "other-name.txt");

    pending->Publish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "0,10,255,");
    EXPECT_EQ(ReadFile(dir / "other-name.txt"), "0,10,255,");
}

TEST_F(PendingOutputTest, ANameTakenMeanwhileByAFileInUseIsTheCreateError) {
    auto pending = PendingOutput::Begin(dir / "out.txt");
    ASSERT_TRUE(pending);
    pending->Write("000AFF");
    WriteFile(dir / "out.txt", "being written");
    test::LockHeldElsewhere lock(dir / "out.txt", /*exclusive=*/true);
    try {
        pending->Publish();
        FAIL() << "expected an error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + (dir / "out.txt").string() +
                                                 "\". The file is in use by another process");
    }
    EXPECT_EQ(ReadFile(dir / "out.txt"), "being written");
}

TEST_F(PendingOutputTest, ReplacingAFileTakesItsModeAndLeavesNothingElse) {
    WriteFile(dir / "self.bin", "original bytes");
    ASSERT_EQ(chmod((dir / "self.bin").c_str(), 0751), 0);
    struct stat replaced {};
    ASSERT_EQ(stat((dir / "self.bin").c_str(), &replaced), 0);

    auto pending = PendingOutput::Begin(dir / "self.bin");
    ASSERT_TRUE(pending);
    pending->Write("6F72");
    EXPECT_EQ(ReadFile(dir / "self.bin"), "original bytes");
    pending->ReplaceFile(replaced);

    EXPECT_EQ(ReadFile(dir / "self.bin"), "6F72");
    struct stat now {};
    ASSERT_EQ(stat((dir / "self.bin").c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0751u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace tarnwell
