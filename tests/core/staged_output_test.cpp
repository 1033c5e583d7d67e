/*
 * Checks that text prepared in a StagedOutput reaches the folder only on publishing. A test calls
 * Begin with a path and a size, fills the buffer, then calls Publish or lets the object go out of
 * scope, and looks at the folder and the file's content. Begin may also yield nothing, which is
 * the expected answer for unsuitable paths and sizes.
 */
#include "core/platform/staged_output.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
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

// Writes from the start of the buffer without checking the room, so the text must fit the size
// given to Begin.
void PutText(StagedOutput& staged, std::string_view text) {
    std::memcpy(staged.buffer().data(), text.data(), text.size());
    staged.buffer().set_size(text.size());
}

class StagedOutputTest : public ::testing::Test {
  protected:
    // The probe is destroyed unpublished within the condition, so the test body still starts with
    // an empty folder.
    void SetUp() override {
        if (!StagedOutput::Begin(dir / "probe", 64))
            GTEST_SKIP() << "the temporary folder's file system takes no staged outputs";
    }

    test::TempDir dir;
};

TEST_F(StagedOutputTest, TheOutputAppearsWholeOnlyWhenPublished) {
    // Mode 0666 under umask 027 gives the 0640 expected below. The umask belongs to the whole
    // process, so it is put back before an assertion can leave the test.
    const mode_t previous = umask(027);
    auto staged = StagedOutput::Begin(dir / "out.txt", 1000);
    umask(previous);
    ASSERT_TRUE(staged);
    PutText(*staged, "000AFF");
    EXPECT_EQ(EntriesIn(dir.path()), 0u);

    staged->Publish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "000AFF");
    EXPECT_EQ(std::filesystem::status(dir / "out.txt").permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST_F(StagedOutputTest, AnAbandonedOutputLeavesNothingBehind) {
    {
        auto staged = StagedOutput::Begin(dir / "out.txt", 1 << 20);
        ASSERT_TRUE(staged);
        PutText(*staged, "partial");
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST_F(StagedOutputTest, AnEmptyTextMakesAnEmptyFile) {
    auto staged = StagedOutput::Begin(dir / "empty.txt", 64);
    ASSERT_TRUE(staged);
    // No size was set, so the 64 bytes asked for must not show in the file.
    staged->Publish();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty.txt"), 0u);
}

// These go the ordinary way, which keeps an existing file's identity and reports what is
// wrong with the path.
TEST_F(StagedOutputTest, IsNotUsedWhereThePathNamesSomethingOrCannotTakeIt) {
    WriteFile(dir / "existing.txt", "old");
    std::filesystem::create_directory(dir / "folder");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    const std::vector<std::filesystem::path> paths = {
        dir / "existing.txt",          dir / "folder",      dir / "dangling",
        dir / "missing" / "out.txt",   dir / "new-folder/", "",
        "/proc/tarnwell-staging-test",
    };
    for (const auto& path : paths) EXPECT_FALSE(StagedOutput::Begin(path, 64)) << path;
    EXPECT_EQ(ReadFile(dir / "existing.txt"), "old");
}

// Reserving past the file-size limit would end the process with SIGXFSZ.
TEST_F(StagedOutputTest, IsNotUsedForMoreThanTheFileSizeLimit) {
    struct rlimit previous {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    struct rlimit limit = previous;
    // Only the soft limit drops, to 1 MiB, because an unprivileged process could not raise a
    // lowered hard limit again.
    limit.rlim_cur = 1 << 20;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Results are kept until the old limit is back, so no reporting happens under the low one.
    const bool overLimit = StagedOutput::Begin(dir / "big.txt", 2 << 20).has_value();
    const bool underLimit = StagedOutput::Begin(dir / "small.txt", 4096).has_value();
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(overLimit);
    EXPECT_TRUE(underLimit);
}

TEST_F(StagedOutputTest, ANameTakenMeanwhileHasItsContentReplacedInPlace) {
    auto staged = StagedOutput::Begin(dir / "out.txt", 64);
    ASSERT_TRUE(staged);
    PutText(*staged, "0,10,255,");
    WriteFile(dir / "out.txt", "a longer text written by someone else");
    // A second name for the same inode: if Publish renamed a new file over out.txt, this name
    // would still show the old text.
    std::filesystem::create_hard_link(dir / "out.txt", dir / "other-name.txt");

    staged->Publish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "0,10,255,");
    EXPECT_EQ(ReadFile(dir / "other-name.txt"), "0,10,255,");
}

TEST_F(StagedOutputTest, ANameTakenMeanwhileByAFileInUseIsTheCreateError) {
    auto staged = StagedOutput::Begin(dir / "out.txt", 64);
    ASSERT_TRUE(staged);
    PutText(*staged, "000AFF");
    WriteFile(dir / "out.txt", "being written");
    test::LockHeldElsewhere lock(dir / "out.txt", /*exclusive=*/true);
    try {
        staged->Publish();
        FAIL() << "expected an error";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + (dir / "out.txt").string() +
                                                 "\". The file is in use by another process");
    }
    // The refusal must come before any truncation, or the other holder's text would be lost.
    EXPECT_EQ(ReadFile(dir / "out.txt"), "being written");
}

}  // namespace
}  // namespace tarnwell
