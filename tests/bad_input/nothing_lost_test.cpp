// Faults a careful user meets: a disk that fills, Ctrl+C, an output the user may write but
// not read. Through the real tarnwell-convert, each checks what is left of the files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace tarnwell::testing {
namespace {

namespace fs = std::filesystem;

const std::string kConverter = TARNWELL_CONVERT_PATH;

test::ProcessResult Shell(const fs::path& dir, const std::string& script) {
    return test::RunProcess({"sh", "-c", "T='" + kConverter + "'; " + script}, "", dir);
}

std::size_t EntriesIn(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// The text is made whole beside the file before it takes the file's place, so a disk with
// no room for both keeps the file's own bytes.
TEST(NothingLost, AFileConvertedOntoItselfSurvivesAFullDisk) {
    test::TempDir dir;
    test::SmallFileSystem small(dir / "small", 1024);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a file system here";
    const std::string bytes = test::AsString(test::RandomBytes(600 << 10, 9));
    test::WriteFile(dir / "small" / "x.bin", bytes);

    const auto result = Shell(dir / "small", "$T -o x.bin x.bin");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "tarnwell-convert: Stream write error.\n");
    EXPECT_TRUE(test::ReadFile(dir / "small" / "x.bin") == bytes) << "the file lost its bytes";
    EXPECT_EQ(EntriesIn(dir / "small"), 1u);
}

// Ctrl+C once `converter` (a shell variable) has written a megabyte, or once it has ended.
const char kInterruptOnceWriting[] =
    "for i in $(seq 3000); do "
    "  written=$(awk '/^wchar/ {print $2}' /proc/$converter/io 2>/dev/null); "
    "  [ \"${written:-0}\" -gt 1000000 ] && break; [ -e /proc/$converter ] || break; "
    "  sleep 0.01; done; "
    "kill -INT $converter; wait $converter; echo \"status $?\"";

// Interrupted once it has written a megabyte of text, the conversion leaves the file as it
// was, or, had it just finished, its whole text: never a part.
TEST(NothingLost, CtrlCDuringAConversionOntoItselfLeavesTheFileWhole) {
    test::TempDir dir;
    const std::string bytes = test::AsString(test::RandomBytes(32 << 20, 4));
    test::WriteFile(dir / "self.bin", bytes);
    const auto result =
        Shell(dir.path(),
              std::string("$T -f c -o self.bin self.bin & converter=$!; ") + kInterruptOnceWriting);
    const std::string left = test::ReadFile(dir / "self.bin");
    if (result.standardOutput == "status 0\n") {
        EXPECT_EQ(left.substr(0, 20), "BYTE ByteArray[] = {");
        EXPECT_EQ(left.substr(left.size() - 4), "};\r\n");
    } else {
        EXPECT_EQ(result.standardOutput, "status 130\n");
        EXPECT_TRUE(left == bytes) << "the file holds " << left.size() << " bytes of neither";
    }
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(NothingLost, CtrlCDuringANewOutputLeavesNothing) {
    test::TempDir dir;
    test::WriteFile(dir / "in.bin", test::AsString(test::RandomBytes(32 << 20, 5)));
    const auto result =
        Shell(dir.path(),
              std::string("$T -f c -o out.txt in.bin & converter=$!; ") + kInterruptOnceWriting);
    if (result.standardOutput == "status 0\n") {
        EXPECT_TRUE(fs::exists(dir / "out.txt"));
    } else {
        EXPECT_EQ(result.standardOutput, "status 130\n");
        EXPECT_EQ(EntriesIn(dir.path()), 1u) << "something was left beside the input";
    }
}

// The output is only ever written, so a file that its user may write but not read takes
// the text, as `printf x > file` would.
TEST(NothingLost, AnOutputTheUserMayWriteButNotReadIsWritten) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    test::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    test::WriteFile(dir / "in.bin", "Hi!");
    test::WriteFile(dir / "write-only.txt", "old");
    fs::permissions(dir / "write-only.txt", fs::perms(0222));
    const auto result = Shell(dir.path(),
                              "setpriv --reuid=65534 --regid=65534 --clear-groups "
                              "$T -o write-only.txt in.bin");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(test::ReadFile(dir / "write-only.txt"), "486921");
}

}  // namespace
}  // namespace tarnwell::testing
