// Faults a careful user meets: a disk that fills, Ctrl+C, an output the user may write but
// not read. Through the real tarnwell-convert, each checks what is left of the files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;

// The text is made whole beside the file before it takes the file's place; a disk with room
// for it neither there nor in the file's place refuses it at once and keeps the file.
TEST(NothingLost, AFileConvertedOntoItselfSurvivesAFullDisk) {
    TempDir dir;
    SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::string bytes = AsString(RandomBytes(600 << 10, 9));
    WriteFile(dir / "small" / "x.bin", bytes);

    const auto result = RunScript(kConverterPath, "$T -o x.bin x.bin", dir / "small");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "tarnwell-convert: Cannot create file \"" +
                                        (dir / "small" / "x.bin").string() +
                                        "\". No space left on device.\n");
    EXPECT_TRUE(ReadFile(dir / "small" / "x.bin") == bytes) << "the file lost its bytes";
    EXPECT_EQ(EntriesIn(dir / "small"), 1u);
}

// Interrupted once it has written its first chunk of text, the conversion leaves the file
// as it was, or, had it just finished, its whole text: never a part.
TEST(NothingLost, CtrlCDuringAConversionOntoItselfLeavesTheFileWhole) {
    TempDir folder;
    const std::string bytes = AsString(RandomBytes(32 << 20, 4));
    WriteFile(folder / "self.bin", bytes);
    ConverterProcess converter(
        {"-f", "c", "-o", (folder / "self.bin").native(), (folder / "self.bin").native()});
    const ProcessResult result = converter.InterruptOnceWritten(64 << 10);
    const std::string left = ReadFile(folder / "self.bin");
    if (result.exited) {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(left.substr(0, 20), "BYTE ByteArray[] = {");
        EXPECT_EQ(left.substr(left.size() - 4), "};\r\n");
    } else {
        EXPECT_EQ(result.signal, SIGINT);
        EXPECT_TRUE(left == bytes) << "the file holds " << left.size() << " bytes of neither";
    }
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(NothingLost, CtrlCDuringANewOutputLeavesNothing) {
    TempDir folder;
    WriteFile(folder / "in.bin", AsString(RandomBytes(32 << 20, 5)));
    ConverterProcess converter(
        {"-f", "c", "-o", (folder / "out.txt").native(), (folder / "in.bin").native()});
    const ProcessResult result = converter.InterruptOnceWritten(64 << 10);
    if (result.exited) {
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(fs::exists(folder / "out.txt"));
    } else {
        EXPECT_EQ(result.signal, SIGINT);
        EXPECT_EQ(EntriesIn(folder.path()), 1u) << "something was left beside the input";
    }
}

// The output is only ever written, so a file that its user may write but not read takes
// the text, as `printf x > file` would.
TEST(NothingLost, AnOutputTheUserMayWriteButNotReadIsWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    WriteFile(dir / "in.bin", "Hi!");
    WriteFile(dir / "write-only.txt", "old");
    fs::permissions(dir / "write-only.txt", fs::perms(0222));
    const auto result = RunScript(kConverterPath,
                                  "setpriv --reuid=65534 --regid=65534 --clear-groups "
                                  "$T -o write-only.txt in.bin",
                                  dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadFile(dir / "write-only.txt"), "486921");
}

}  // namespace
}  // namespace tarnwell::test
