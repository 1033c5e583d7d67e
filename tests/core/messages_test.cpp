#include <gtest/gtest.h>

#include <cerrno>

#include "core/conversion_error.h"
#include "core/error_text.h"
#include "core/platform/code_page.h"
#include "core/platform/system_failure.h"
#include "support/full_stop_cases.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

TEST(ClosingFullStop, AddedOnlyAfterACharacterAboveTheFullStop) {
    for (const auto& [message, shown] : test::kClosingFullStopCases)
        EXPECT_EQ(WithClosingFullStop(message), shown);
}

TEST(SystemErrorDescription, IsTheSystemTextWithoutClosingPunctuation) {
    EXPECT_EQ(SystemErrorDescription(ENOENT), "No such file or directory");
    EXPECT_EQ(SystemErrorDescription(EISDIR), "Is a directory");
    for (int code : {EACCES, ENOSPC, EWOULDBLOCK, 9999}) {
        const std::string text = SystemErrorDescription(code);
        ASSERT_FALSE(text.empty());
        EXPECT_NE(text.back(), '.');
        EXPECT_NE(text.back(), ' ');
    }
}

TEST(FullPathForMessage, AbsoluteAndNormalised) {
    test::TempDir dir;
    test::CurrentDirectory inside(dir.path());
    const std::string base = dir.path().string();
    EXPECT_EQ(FullPathForMessage(""), "");
    EXPECT_EQ(FullPathForMessage("a/./b/../c.bin"), base + "/a/c.bin");
    EXPECT_EQ(FullPathForMessage("/x//y/../z"), "/x/z");
    // Bytes that are not UTF-8 cannot go into a message as they are.
    EXPECT_EQ(FullPathForMessage("/tmp/\xFF.bin"), "/tmp/\xEF\xBF\xBD.bin");
}

TEST(FullPathForMessage, StaysAbsoluteWhenTheCurrentDirectoryIsGone) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "gone");
    test::CurrentDirectory inside(dir / "gone");
    std::filesystem::remove(dir / "gone");
    EXPECT_EQ(FullPathForMessage("missing.bin"), (dir / "gone" / "missing.bin").string());
}

TEST(CodePageText, CommandLineTextComesBackAsUtf8) {
    SetAnsiCodePage("CP1252");
    EXPECT_EQ(AnsiCodePageToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(ToAnsiCodePage("\xE2\x82\xAC&H"), "\x80&H");
    SetAnsiCodePage("UTF-8");
    EXPECT_EQ(AnsiCodePageToUtf8("ok \xFF"), "ok ?");
    EXPECT_EQ(ToAnsiCodePage("bad \xFF"), "bad ?");
}

}  // namespace
}  // namespace tarnwell
