/*
 * Checks the texts a user sees when something fails, and the conversions that text goes through.
 * System error numbers become short reasons, paths become absolute and valid UTF-8, and ErrorFor
 * joins both into a ConversionError, which still holds the untouched path. The code page tests
 * share one setting, changed by SetAnsiCodePage, so each puts UTF-8 back at its end.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "core/platform/code_page.h"
#include "core/platform/system_failure.h"
#include "core/text/conversion_error.h"
#include "core/text/messages.h"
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
    // 9999 is no error number of the system, yet it too must give a text. The assertion on
    // emptiness comes first because back() on an empty string is undefined.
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
    // No folder "a" is made here, so the path is normalised by its text alone: "." drops out and
    // "b/.." cancels.
    EXPECT_EQ(FullPathForMessage("a/./b/../c.bin"), base + "/a/c.bin");
    EXPECT_EQ(FullPathForMessage("/x//y/../z"), "/x/z");
    // Bytes that are not UTF-8 cannot go into a message as they are.
    EXPECT_EQ(FullPathForMessage("/tmp/\xFF.bin"), "/tmp/\xEF\xBF\xBD.bin");
}

TEST(FullPathForMessage, StaysAbsoluteWhenTheCurrentDirectoryIsGone) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "gone");
    test::CurrentDirectory inside(dir / "gone");
    // With its folder removed, the process can no longer ask the system for its current directory;
    // the message must name the old place all the same.
    std::filesystem::remove(dir / "gone");
    EXPECT_EQ(FullPathForMessage("missing.bin"), (dir / "gone" / "missing.bin").string());
}

// The platform's failures become the user's texts, each with the system's reason; the file
// they name stays apart, so a caller can show it its own way.
TEST(SystemFailureMessage, NamesTheFileAndGivesTheReason) {
    const std::filesystem::path odd = "/tmp/caf\xFF.bin";
    // Without a path, a failed open names standard input, while failed reads and writes name the
    // stream. Error number 0 carries no reason, so the message ends after its first part, without
    // a full stop.
    const std::vector<std::pair<SystemFailure, std::string>> cases = {
        {SystemFailure(FailedStep::Open, odd, ENOENT),
         "Cannot open file \"/tmp/caf\xEF\xBF\xBD.bin\". No such file or directory"},
        {SystemFailure::FileInUse(FailedStep::Create, "/tmp/out.txt"),
         "Cannot create file \"/tmp/out.txt\". The file is in use by another process"},
        {SystemFailure(FailedStep::Open, std::nullopt, EBADF),
         "Cannot open file \"standard input\". Bad file descriptor"},
        {SystemFailure(FailedStep::Write, std::nullopt, ENOSPC),
         "Stream write error. No space left on device"},
        {SystemFailure(FailedStep::Read, std::nullopt, EIO),
         "Stream read error. Input/output error"},
        {SystemFailure(FailedStep::Read, std::nullopt, 0), "Stream read error"},
        {SystemFailure::EndedEarly(FailedStep::Read),
         "Stream read error. The file became shorter while it was read"},
    };
    for (const auto& [failure, message] : cases) EXPECT_EQ(ErrorFor(failure).what(), message);

    const ConversionError error = ErrorFor(SystemFailure(FailedStep::Open, odd, ENOENT));
    // The path keeps its raw \xFF byte, although the message text above shows U+FFFD in its place.
    EXPECT_EQ(error.path(), odd);
    // The callback's result takes the place of the name together with its double quotes, so the
    // caller chooses the quoting too.
    EXPECT_EQ(error.MessageShowingPath([](const auto& path) {
        return std::string("'").append(path.string()).append("'");
    }),
              "Cannot open file '/tmp/caf\xFF.bin'. No such file or directory");
    const ConversionError pathless = ErrorFor(SystemFailure(FailedStep::Write, std::nullopt, EIO));
    EXPECT_EQ(pathless.path(), std::nullopt);
    // With no path there is nothing to show, so the callback's "x" must not appear.
    EXPECT_EQ(pathless.MessageShowingPath([](const auto&) { return std::string("x"); }),
              pathless.what());
}

TEST(CodePageText, CommandLineTextComesBackAsUtf8) {
    SetAnsiCodePage("CP1252");
    // Byte 80 is the euro sign in CP1252, which takes three bytes in UTF-8.
    EXPECT_EQ(AnsiCodePageToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(ToAnsiCodePage("\xE2\x82\xAC&H"), "\x80&H");
    SetAnsiCodePage("UTF-8");
    EXPECT_EQ(AnsiCodePageToUtf8("ok \xFF"), "ok ?");
    EXPECT_EQ(ToAnsiCodePage("bad \xFF"), "bad ?");
    // Under LC_ALL=C a UTF-8 terminal's text is no ASCII, but it is UTF-8: taken as such.
    SetAnsiCodePage("ANSI_X3.4-1968");
    EXPECT_EQ(AnsiCodePageToUtf8("\xE2\x86\x92x"), "\xE2\x86\x92x");
    // E9 would open a three-byte UTF-8 sequence, but "x" cannot continue it. Only the bad byte
    // becomes "?", and the "x" survives.
    EXPECT_EQ(AnsiCodePageToUtf8("\xE9x"), "?x");
    SetAnsiCodePage("UTF-8");
}

TEST(CodePageText, TellsWhichCharactersHaveNoExactForm) {
    SetAnsiCodePage("CP1252");
    EXPECT_EQ(CharactersWithoutExactForm("0x \xE2\x82\xAC\xC3\xA9"), std::vector<std::string>{});
    // The arrow occurs twice but is listed once, in order of first appearance. CP1252 has the e
    // with acute, so that is left out, and so is the stray FF, which is no character.
    EXPECT_EQ(CharactersWithoutExactForm("\xE2\x86\x92\xC3\xA9\xE2\x86\x92\xCE\xA9\xFF"),
              (std::vector<std::string>{"\xE2\x86\x92", "\xCE\xA9"}));
    SetAnsiCodePage("UTF-8");
    EXPECT_EQ(CharactersWithoutExactForm("\xE2\x86\x92"), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarnwell
