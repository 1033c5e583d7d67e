/*
 * Checks output that is collected in a file without a name and reaches its destination only when
 * whole. There are three paths: Begin, then Publish or PublishNew, for a new name; BeginReplacing,
 * then Replace, to put a new file in an old one's place; and BeginScratch, then CopyInto, to
 * refill a file where it stands. Write comes between the two steps, and a false result from a
 * Begin call means that the way is not open. Counting folder entries shows that nothing stray is
 * left.
 */
#include "core/platform/pending_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include <gtest/gtest.h>

#include "core/platform/output_file.h"
#include "core/platform/system_failure.h"
#include "support/other_processes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::EntriesIn;
using test::ReadFile;
using test::WriteFile;

class PendingOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The probe is a temporary that is dropped at once without being published, so the folder
        // is still empty when the test body starts.
        if (!PendingOutput::Begin(dir / "probe"))
            GTEST_SKIP() << "the temporary folder's file system takes no files without a name";
    }

    test::TempDir dir;
};

TEST_F(PendingOutputTest, TheOutputAppearsWholeOnlyWhenPublished) {
    // The mask is set around Begin alone, so the mode is settled there and not at Publish: 0666
    // without the bits of 027 gives the 0640 expected below.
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
        // The inner scope destroys the output unpublished, before the folder is counted.
        auto pending = PendingOutput::Begin(dir / "out.txt");
        ASSERT_TRUE(pending);
        pending->Write("partial");
    }
    EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST_F(PendingOutputTest, AnEmptyTextMakesAnEmptyFile) {
    auto pending = PendingOutput::Begin(dir / "empty.txt");
    ASSERT_TRUE(pending);
    // No Write comes before this: publishing alone must create the file.
    pending->Publish();
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "empty.txt"));
    EXPECT_EQ(std::filesystem::file_size(dir / "empty.txt"), 0u);
}

TEST_F(PendingOutputTest, IsNotMadeWhereTheFolderCannotTakeIt) {
    // In turn: a parent folder that does not exist, a path with no file name after its slash, an
    // empty path, and a file system that lets no one create files.
    const std::vector<std::filesystem::path> paths = {
        dir / "missing" / "out.txt", dir / "new-folder/", "", "/proc/tarnwell-pending-test"};
    for (const auto& path : paths) EXPECT_FALSE(PendingOutput::Begin(path)) << path;
}

TEST_F(PendingOutputTest, PathIsFreeOnlyWhereNothingStands) {
    WriteFile(dir / "existing.txt", "old");
    std::filesystem::create_directory(dir / "folder");
    // The link's target does not exist, so a check that followed links would call the name free.
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* taken : {"existing.txt", "folder", "dangling"})
        EXPECT_FALSE(PathIsFree(dir / taken)) << taken;
    EXPECT_TRUE(PathIsFree(dir / "new.txt"));
}

TEST_F(PendingOutputTest, ANameTakenMeanwhileHasItsContentReplacedInPlace) {
    auto pending = PendingOutput::Begin(dir / "out.txt");
    ASSERT_TRUE(pending);
    pending->Write("0,10,255,");
    // This text is longer than the nine characters pending, so any of its tail left behind would
    // show in the comparison.
    WriteFile(dir / "out.txt", "a longer text written by someone else");
    // The second name tells a rewrite from a replacement: if a new file took over "out.txt",
    // "other-name.txt" would keep the old text.
    std::filesystem::create_hard_link(dir / "out.txt", dir / "other-name.txt");

    pending->Publish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "0,10,255,");
    EXPECT_EQ(ReadFile(dir / "other-name.txt"), "0,10,255,");
}

// -n: whatever came to the name meanwhile, a file or a dangling link, stays as it was.
TEST_F(PendingOutputTest, PublishingNewNeverReplacesWhatCameMeanwhile) {
    WriteFile(dir / "taken.txt", "someone else's");
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* name : {"taken.txt", "dangling", "free.txt"}) {
        auto pending = PendingOutput::Begin(dir / name);
        ASSERT_TRUE(pending);
        pending->Write("000AFF");
        EXPECT_EQ(pending->PublishNew(), std::string_view(name) == "free.txt") << name;
    }
    EXPECT_EQ(ReadFile(dir / "taken.txt"), "someone else's");
    EXPECT_EQ(std::filesystem::read_symlink(dir / "dangling"), dir / "nowhere");
    EXPECT_EQ(ReadFile(dir / "free.txt"), "000AFF");
    // A fourth entry would mean that "nowhere" had been created by writing through the dangling
    // link.
    EXPECT_EQ(EntriesIn(dir.path()), 3u);
    EXPECT_FALSE(OutputFile::CreateNew(dir / "dangling"));
    EXPECT_TRUE(OutputFile::CreateNew(dir / "made.txt"));
}

// A file written in place takes its new content only once it is whole, and only where it
// fits; until then every name of it shows the old content.
TEST_F(PendingOutputTest, ContentMadeAsideIsCopiedIntoTheFileWhereItStands) {
    WriteFile(dir / "out.bin", "a longer old content");
    std::filesystem::create_hard_link(dir / "out.bin", dir / "other-name.bin");
    OutputFile existing(dir / "out.bin");
    auto scratch = PendingOutput::BeginScratch(existing);
    ASSERT_TRUE(scratch);
    scratch->Write("new");
    EXPECT_EQ(ReadFile(dir / "other-name.bin"), "a longer old content");
    // The two entries are the file's own two names; the scratch file has none.
    EXPECT_EQ(EntriesIn(dir.path()), 2u);

    scratch->CopyInto(existing);
    EXPECT_EQ(ReadFile(dir / "out.bin"), "new");
    EXPECT_EQ(ReadFile(dir / "other-name.bin"), "new");
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST_F(PendingOutputTest, ANameTakenMeanwhileByAFileInUseIsTheCreateError) {
    auto pending = PendingOutput::Begin(dir / "out.txt");
    ASSERT_TRUE(pending);
    pending->Write("000AFF");
    // Begin ran while the name was free, so the clash can first show in Publish.
    WriteFile(dir / "out.txt", "being written");
    test::LockHeldElsewhere lock(dir / "out.txt", /*exclusive=*/true);
    try {
        pending->Publish();
        FAIL() << "expected an error";
    } catch (const SystemFailure& failure) {
        EXPECT_EQ(failure.step(), FailedStep::Create);
        EXPECT_TRUE(failure.fileInUse());
        EXPECT_EQ(failure.path(), dir / "out.txt");
    }
    // The old text must survive the failure, so the file may not be emptied before it is known to
    // be free for writing.
    EXPECT_EQ(ReadFile(dir / "out.txt"), "being written");
}

TEST_F(PendingOutputTest, ReplacingAFileKeepsItsModeOwnerAndGroupAndLeavesNothingElse) {
    WriteFile(dir / "out.txt", "original bytes");
    ASSERT_EQ(chmod((dir / "out.txt").c_str(), 0751), 0);
    // Giving a file to another owner takes privileges; without them the test stops at this
    // assertion.
    ASSERT_EQ(chown((dir / "out.txt").c_str(), 65534, 65534), 0);

    OutputFile existing(dir / "out.txt");
    auto pending = PendingOutput::BeginReplacing(existing);
    ASSERT_TRUE(pending);
    pending->Write("6F72");
    EXPECT_EQ(ReadFile(dir / "out.txt"), "original bytes");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
    pending->Replace(existing);

    EXPECT_EQ(ReadFile(dir / "out.txt"), "6F72");
    struct stat now {};
    ASSERT_EQ(stat((dir / "out.txt").c_str(), &now), 0);
    // The mask 07777 removes the file type bits, which st_mode also holds.
    EXPECT_EQ(now.st_mode & 07777, 0751u);
    EXPECT_EQ(now.st_uid, 65534u);
    EXPECT_EQ(now.st_gid, 65534u);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A link stays a link and its target takes the text; a file with other names, or one that
// is not a regular file, is not replaced.
TEST_F(PendingOutputTest, ReplacesOnlyWhatKeepsTheUsersFiles) {
    std::filesystem::create_directory(dir / "elsewhere");
    WriteFile(dir / "elsewhere" / "target.txt", "old");
    std::filesystem::create_symlink(dir / "elsewhere" / "target.txt", dir / "link.txt");
    {
        // The scope closes the file and the pending output before the results are looked at.
        OutputFile existing(dir / "link.txt");
        auto pending = PendingOutput::BeginReplacing(existing);
        ASSERT_TRUE(pending);
        pending->Write("41");
        pending->Replace(existing);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(ReadFile(dir / "elsewhere" / "target.txt"), "41");
    // The target's folder is counted, not the link's, since that is where the new file takes its
    // place.
    EXPECT_EQ(EntriesIn(dir / "elsewhere"), 1u);

    WriteFile(dir / "linked.txt", "old");
    std::filesystem::create_hard_link(dir / "linked.txt", dir / "second-name.txt");
    // A new file under "linked.txt" would part it from "second-name.txt", which would go on
    // showing the old content.
    EXPECT_FALSE(PendingOutput::BeginReplacing(OutputFile(dir / "linked.txt")));
    EXPECT_FALSE(PendingOutput::BeginReplacing(OutputFile("/dev/null")));
}

}  // namespace
}  // namespace tarnwell
