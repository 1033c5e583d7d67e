// An existing output is replaced whole, or written in place where replacing would change
// what the user has. Through the real tarnwell-convert, each checks what is left of the files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/random_bytes.h"
#include "support/reference_formatter.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;

constexpr char kOldOutput[] = "the output of an earlier conversion\n";

// What the folder holds besides `in` and `out`, by name.
std::vector<std::string> OthersIn(const fs::path& folder) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != "in" && entry.path().filename() != "out")
            others.push_back(entry.path().filename().native());
    return others;
}

ino_t InodeOf(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct KillCase {
    const char* name;
    bool reverse;
    std::uint64_t writtenBeforeKill;
};

// From the first bytes to past the middle of a 32 MiB text: the process is killed before,
// while or after it writes its output.
const KillCase kKillCases[] = {
    {"ForwardAtOnce", false, 0},
    {"ForwardAfterTheFirstChunk", false, 64 << 10},
    {"ForwardHalfWay", false, 16 << 20},
    {"ReverseAtOnce", true, 0},
    {"ReverseAfterTheFirstChunk", true, 64 << 10},
    {"ReverseHalfWay", true, 8 << 20},
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class KilledConversionTest : public ::testing::TestWithParam<KillCase> {};

// SIGKILL gives no chance to tidy up: whatever the moment, the output holds its old bytes or
// the whole new ones, and nothing else is left in the folder.
TEST_P(KilledConversionTest, LeavesTheOldOutputOrTheWholeNewOne) {
    const KillCase& kill = GetParam();
    TempDir folder;
    const std::string bytes = AsString(RandomBytes(16 << 20, 11));
    const std::string text = ReferenceFormat(bytes, OutputFormat::Hex, "");
    WriteFile(folder / "in", kill.reverse ? text : bytes);
    WriteFile(folder / "out", kOldOutput);
    const std::string whole = kill.reverse ? bytes : text;

    std::vector<std::string> arguments = {"-o", (folder / "out").native(),
                                          (folder / "in").native()};
    if (kill.reverse) arguments.insert(arguments.begin(), "-r");
    ConverterProcess converter(arguments);
    const ProcessResult result = converter.InterruptOnceWritten(kill.writtenBeforeKill, SIGKILL);

    const std::string left = ReadFile(folder / "out");
    std::vector<std::string> others = OthersIn(folder.path());
    if (result.exited) {
        EXPECT_EQ(result.exitCode, 0) << result.standardError;
        EXPECT_TRUE(left == whole) << "a finished conversion left " << left.size() << " bytes";
    } else {
        EXPECT_EQ(result.signal, SIGKILL);
        EXPECT_TRUE(left == kOldOutput || left == whole)
            << "the output holds " << left.size() << " bytes of neither";
        // The whole text is linked under a name of its own and renamed over the output at
        // once; a kill between those two calls, which a loaded machine can land, leaves that
        // name with the whole text, and the old output as it was.
        if (others.size() == 1 && others[0].starts_with(".out.tarnwell-") &&
            others[0].ends_with(".tmp") && left == kOldOutput &&
            ReadFile(folder / others[0]) == whole)
            others.clear();
    }
    EXPECT_TRUE(others.empty()) << "left beside the files: " << ::testing::PrintToString(others);
}

INSTANTIATE_TEST_SUITE_P(BadInput, KilledConversionTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The replaced file keeps its mode, owner and group, and is a new file under the same name.
TEST(WholeReplacement, TheNewFileKeepsTheOldOnesModeOwnerAndGroup) {
    TempDir folder;
    WriteFile(folder / "in.bin", "AB");
    WriteFile(folder / "out.txt", kOldOutput);
    ASSERT_EQ(chown((folder / "out.txt").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((folder / "out.txt").c_str(), 0640), 0);
    const ino_t before = InodeOf(folder / "out.txt");

    const ProcessResult result =
        RunConverter({"-o", (folder / "out.txt").native(), (folder / "in.bin").native()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(ReadFile(folder / "out.txt"), "4142");
    EXPECT_NE(InodeOf(folder / "out.txt"), before);
    struct stat now {};
    ASSERT_EQ(stat((folder / "out.txt").c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_uid, 65534u);
    EXPECT_EQ(now.st_gid, 65534u);
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

// Other names of the output see the new text, as they did before replacing existed.
TEST(InPlace, AnOutputWithAnotherHardLinkIsWrittenWhereItStands) {
    TempDir folder;
    WriteFile(folder / "in.bin", "AB");
    WriteFile(folder / "out.txt", kOldOutput);
    fs::create_hard_link(folder / "out.txt", folder / "other-name.txt");
    const ino_t before = InodeOf(folder / "out.txt");

    const ProcessResult result =
        RunConverter({"-o", (folder / "out.txt").native(), (folder / "in.bin").native()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(ReadFile(folder / "out.txt"), "4142");
    EXPECT_EQ(ReadFile(folder / "other-name.txt"), "4142");
    EXPECT_EQ(InodeOf(folder / "out.txt"), before);
}

// A file turned back into bytes onto itself where it cannot be replaced is read whole before
// it is emptied, so its text is not lost on the way.
TEST(InPlace, BytesOntoTheirOwnTextWithAnotherHardLinkAreWrittenWhereItStands) {
    TempDir folder;
    const std::string bytes = AsString(RandomBytes(3 << 20, 14));
    WriteFile(folder / "self", ReferenceFormat(bytes, OutputFormat::Hex, ""));
    fs::create_hard_link(folder / "self", folder / "other-name");

    const ProcessResult result =
        RunConverter({"-r", "-o", (folder / "self").native(), (folder / "self").native()});
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(ReadFile(folder / "self") == bytes);
    EXPECT_TRUE(ReadFile(folder / "other-name") == bytes);
    EXPECT_EQ(EntriesIn(folder.path()), 2u);
}

// A user who may write the output but not its folder, or whose new file could not be given
// the output's owner, has the output written in place.
TEST(InPlace, AnOutputThatCannotBeReplacedByItsUserIsWrittenWhereItStands) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    struct Case {
        const char* name;
        fs::perms folderMode;
        unsigned outputOwner;
        fs::perms outputMode;
    };
    const Case cases[] = {
        {"folder without write permission", fs::perms(0755), 65534, fs::perms(0644)},
        {"output of another owner", fs::perms(0777), 0, fs::perms(0666)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::permissions(dir.path(), fs::perms(0755));
        fs::create_directory(dir / "folder");
        WriteFile(dir / "in.bin", "Hi!");
        WriteFile(dir / "folder" / "out.txt", kOldOutput);
        ASSERT_EQ(chown((dir / "folder" / "out.txt").c_str(), c.outputOwner, c.outputOwner), 0);
        fs::permissions(dir / "folder" / "out.txt", c.outputMode);
        fs::permissions(dir / "folder", c.folderMode);
        const ino_t before = InodeOf(dir / "folder" / "out.txt");

        const auto result = RunScript(kConverterPath,
                                      "setpriv --reuid=65534 --regid=65534 --clear-groups "
                                      "$T -o folder/out.txt in.bin",
                                      dir.path());
        EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.standardError;
        EXPECT_EQ(ReadFile(dir / "folder" / "out.txt"), "486921") << c.name;
        EXPECT_EQ(InodeOf(dir / "folder" / "out.txt"), before) << c.name;
        struct stat now {};
        ASSERT_EQ(stat((dir / "folder" / "out.txt").c_str(), &now), 0);
        EXPECT_EQ(now.st_uid, c.outputOwner) << c.name;
        EXPECT_EQ(EntriesIn(dir / "folder"), 1u) << c.name;
    }
}

// On a disk with room for the text only once the old output is gone, the text takes the old
// output's place; a new name on the same disk would not have the room.
TEST(InPlace, ATextThatFitsOnlyInTheOldOutputsPlaceIsWrittenThere) {
    TempDir dir;
    SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::string bytes = AsString(RandomBytes(300 << 10, 12));
    WriteFile(dir / "in.bin", bytes);
    WriteFile(dir / "small" / "out.txt", std::string(700 << 10, 'o'));

    const auto result = RunScript(kConverterPath, "$T -o small/out.txt in.bin", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(ReadFile(dir / "small" / "out.txt") ==
                ReferenceFormat(bytes, OutputFormat::Hex, ""));
    EXPECT_EQ(EntriesIn(dir / "small"), 1u);
}

// The bytes are staged beside the existing output, which is then replaced: the room they
// need is theirs alone, with no copy made aside.
TEST(WholeReplacement, BytesOntoAnExistingOutputOnATightDiskNeedOnlyTheirOwnRoom) {
    TempDir dir;
    SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::string bytes = AsString(RandomBytes(600 << 10, 13));
    WriteFile(dir / "text.txt", ReferenceFormat(bytes, OutputFormat::Hex, ""));
    WriteFile(dir / "small" / "out.bin", "");

    const auto result = RunScript(kConverterPath, "$T -r -o small/out.bin text.txt", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_TRUE(ReadFile(dir / "small" / "out.bin") == bytes);
    EXPECT_EQ(EntriesIn(dir / "small"), 1u);
}

// A disk that fills while the text is staged ends in the write error, with the old output
// kept and the room given back.
TEST(WholeReplacement, AFullDiskWhileStagingKeepsTheOldOutputAndGivesTheRoomBack) {
    TempDir dir;
    SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    WriteFile(dir / "small" / "out.txt", kOldOutput);
    // From a pipe the text's size shows only as it is written.
    const auto result =
        RunScript(kConverterPath,
                  "head -c 1000000 /dev/zero | $T -o small/out.txt - && echo converted; "
                  "df --output=used -B1 small | tail -1",
                  dir.path());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardError,
              "tarnwell-convert: Stream write error. No space left on device.\n");
    EXPECT_EQ(ReadFile(dir / "small" / "out.txt"), kOldOutput);
    EXPECT_EQ(EntriesIn(dir / "small"), 1u);
    EXPECT_LT(std::stoull(result.standardOutput), 64u << 10) << "the staged text kept its room";
}

// The name the whole text takes before its rename must fit the folder's limit on a name's
// length wherever the output's own name does.
TEST(WholeReplacement, AnOutputWhoseNameNearsTheLengthLimitIsReplacedWhole) {
    for (const std::size_t length : {std::size_t{232}, std::size_t{233}, std::size_t{255}}) {
        TempDir folder;
        const fs::path output = folder / (std::string(length - 4, 'n') + ".txt");
        WriteFile(folder / "in", "AB");
        WriteFile(output, kOldOutput);
        const ino_t before = InodeOf(output);

        const ProcessResult result =
            RunConverter({"-o", output.native(), (folder / "in").native()});
        EXPECT_EQ(result.exitCode, 0) << length << ": " << result.standardError;
        EXPECT_EQ(ReadFile(output), "4142") << length;
        EXPECT_NE(InodeOf(output), before) << length << ": not replaced whole";
        EXPECT_EQ(EntriesIn(folder.path()), 2u) << length;
    }
}

// A signal that would end the program, sent just after the whole text is linked under a name
// of its own and before that name is renamed over the output, waits for the rename.
class SignalBeforeTheRenameTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalBeforeTheRenameTest, LeavesTheWholeTextAndNothingElse) {
    const int signal = GetParam();
    TempDir folder;
    WriteFile(folder / "in", "AB");
    WriteFile(folder / "out", kOldOutput);

    ConverterStoppedAt converter({"-o", (folder / "out").native(), (folder / "in").native()},
                                 {.systemCall = SYS_linkat, .returning = true});
    ASSERT_EQ(kill(converter.pid(), signal), 0);
    const ProcessResult result = converter.Finish();

    EXPECT_TRUE(result.exited ? result.exitCode == 0 : result.signal == signal)
        << "status " << result.exitCode << ", signal " << result.signal;
    EXPECT_EQ(ReadFile(folder / "out"), "4142");
    EXPECT_TRUE(OthersIn(folder.path()).empty())
        << "left beside the files: " << ::testing::PrintToString(OthersIn(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(BadInput, SignalBeforeTheRenameTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGPIPE),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Dec and C texts vary in length with the bytes: their shortest text fitting in the old
// output's place says nothing of the real one. Where the longest cannot fit there, the old
// output is kept and the create error says why, rather than emptied and left cut off.
TEST(InPlace, ATextWhoseLongestSizeMayNotFitInTheOldOutputsPlaceKeepsIt) {
    struct Case {
        const char* name;
        const char* format;
        bool hardLinked;
    };
    const Case cases[] = {
        {"dec, fitting only in place", "dec", false},
        {"c, fitting only in place", "c", false},
        {"dec, onto a hard-linked output", "dec", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        SmallFileSystem small(dir / "small", 1024);
        if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
        // 300 KiB of random bytes: the shortest text fits in the old output's 600 KiB and the
        // room beside it, but the real text is about 1.1 MB.
        WriteFile(dir / "in.bin", AsString(RandomBytes(300 << 10, 15)));
        const std::string old(600 << 10, 'o');
        WriteFile(dir / "small" / "out.txt", old);
        if (c.hardLinked) fs::create_hard_link(dir / "small" / "out.txt", dir / "small" / "link");

        const auto result =
            RunScript(kConverterPath, std::string("$T -f ") + c.format + " -o small/out.txt in.bin",
                      dir.path());
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(result.standardError, "tarnwell-convert: Cannot create file \"" +
                                            (dir / "small" / "out.txt").string() +
                                            "\". No space left on device.\n")
            << c.name;
        EXPECT_TRUE(ReadFile(dir / "small" / "out.txt") == old) << c.name << ": lost";
        EXPECT_EQ(EntriesIn(dir / "small"), c.hardLinked ? 2u : 1u) << c.name;
    }
}

// Bytes decoded in place (the output has another hard link) are made aside first: a fault in
// the text, found part-way, leaves every name of the output with its old bytes.
TEST(InPlace, BytesWithAFaultInTheirTextLeaveAHardLinkedOutputAsItWas) {
    const std::string bytes = AsString(RandomBytes(1 << 20, 16));
    // A fault far past the first chunk of text.
    const std::string faulty = ReferenceFormat(bytes, OutputFormat::Hex, "") + "4G";
    struct Case {
        const char* name;
        bool ontoItself;
    };
    for (const Case& c : {Case{"onto another output", false}, Case{"onto itself", true}}) {
        TempDir folder;
        const fs::path output = folder / "out";
        const fs::path input = c.ontoItself ? output : folder / "in";
        WriteFile(input, faulty);
        if (!c.ontoItself) WriteFile(output, kOldOutput);
        const std::string old = ReadFile(output);
        fs::create_hard_link(output, folder / "other-name");

        const ProcessResult result = RunConverter({"-r", "-o", output.native(), input.native()});
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_TRUE(result.standardError.starts_with("tarnwell-convert: ")) << c.name;
        EXPECT_TRUE(ReadFile(output) == old) << c.name << ": the old bytes are gone";
        EXPECT_TRUE(ReadFile(folder / "other-name") == old) << c.name;
        EXPECT_EQ(EntriesIn(folder.path()), c.ontoItself ? 2u : 3u) << c.name;
    }
}

// The bytes' size is known only once their text is read, and they are made away from the
// output's disk: an output in place takes them where they fit in its place, and otherwise
// keeps its bytes.
TEST(InPlace, BytesOntoAHardLinkedOutputOnATightDiskGoInWhereTheyFit) {
    struct Case {
        const char* name;
        std::size_t byteCount;
        bool fits;
    };
    for (const Case& c : {Case{"fits only in its place", 700 << 10, true},
                          Case{"fits nowhere", 1100 << 10, false}}) {
        TempDir dir;
        SmallFileSystem small(dir / "small", 1024);
        if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
        const std::string bytes = AsString(RandomBytes(c.byteCount, 17));
        WriteFile(dir / "text.txt", ReferenceFormat(bytes, OutputFormat::Hex, ""));
        const std::string old(200 << 10, 'o');
        WriteFile(dir / "small" / "out.bin", old);
        fs::create_hard_link(dir / "small" / "out.bin", dir / "small" / "link");

        const auto result =
            RunScript(kConverterPath, "$T -r -o small/out.bin text.txt", dir.path());
        const std::string expected = c.fits ? bytes : old;
        if (c.fits) {
            EXPECT_EQ(result.exitCode, 0) << c.name << ": " << result.standardError;
        } else {
            EXPECT_EQ(result.exitCode, 1) << c.name;
            EXPECT_EQ(result.standardError, "tarnwell-convert: Cannot create file \"" +
                                                (dir / "small" / "out.bin").string() +
                                                "\". No space left on device.\n");
        }
        EXPECT_TRUE(ReadFile(dir / "small" / "out.bin") == expected) << c.name;
        EXPECT_TRUE(ReadFile(dir / "small" / "link") == expected) << c.name;
        EXPECT_EQ(EntriesIn(dir / "small"), 2u) << c.name;
    }
}

}  // namespace
}  // namespace tarnwell::test
