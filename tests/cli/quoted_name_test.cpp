/*
 * Pins the exact text that names and message paths get when shown. What counts as printable
 * depends on LC_CTYPE, so each test first holds a CharacterLocale and asserts that it took effect
 * before comparing anything. The guard's destructor puts the old locale back, also when that
 * assertion ends the test early.
 */
#include "cli/quoted_name.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace tarnwell::cli {
namespace {

// Sets LC_CTYPE for one test and puts the previous one back.
class CharacterLocale {
  public:
    // setlocale returns a pointer whose text a later call may overwrite, so the name is copied
    // into a string before the body changes the locale.
    explicit CharacterLocale(const char* name) : previous_(std::setlocale(LC_CTYPE, nullptr)) {
        set_ = std::setlocale(LC_CTYPE, name) != nullptr;
    }
    ~CharacterLocale() { std::setlocale(LC_CTYPE, previous_.c_str()); }
    bool set() const { return set_; }

  private:
    std::string previous_;
    bool set_ = false;
};

// Each as `ls --quoting-style=shell-escape-always` of coreutils shows it.
TEST(QuotedName, QuotesAsCoreutilsDoes) {
    CharacterLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.set());
    // An apostrophe alone switches to double quotes; with a $ or a backslash beside it, single
    // quotes stay and it becomes '\''.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain.bin", "'plain.bin'"},
        {"a/logo.png", "'a/logo.png'"},
        {"with blank", "'with blank'"},
        {"", "''"},
        {"café.bin", "'café.bin'"},
        {"it's", "\"it's\""},
        {"it's é", "\"it's é\""},
        {"it's $x", "'it'\\''s $x'"},
        {"a'b\\c", "'a'\\''b\\c'"},
        // Control characters and invalid bytes: they can neither drive the terminal nor
        // look like one another.
        {"\x1b[31mRED", "''$'\\033''[31mRED'"},
        {"RED\x1b", "'RED'$'\\033'"},
        {"a\nb", "'a'$'\\n''b'"},
        {"t\tx", "'t'$'\\t''x'"},
        {"b\ael", "'b'$'\\a''el'"},
        {"x\x7f", "'x'$'\\177'"},
        {"caf\xe9.bin", "'caf'$'\\351''.bin'"},
        {"caf\xe8.bin", "'caf'$'\\350''.bin'"},
        {"\xc2\x85x", "''$'\\302\\205''x'"},  // U+0085, a control character
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(QuotedName(name), shown) << name;
}

TEST(QuotedName, ShowsBytesAboveAsciiAsEscapesWhereTheLocaleHasNoSuchCharacter) {
    CharacterLocale ascii("C");
    ASSERT_TRUE(ascii.set());
    // é is the bytes C3 A9, octal 303 251, and both share one $'...' run.
    EXPECT_EQ(QuotedName("café.bin"), "'caf'$'\\303\\251''.bin'");
    EXPECT_EQ(QuotedName("plain.bin"), "'plain.bin'");
}

TEST(QuotedName, PathsInTheCoreMessagesKeepTheirDoubleQuotesWherePrintable) {
    CharacterLocale utf8("C.UTF-8");
    ASSERT_TRUE(utf8.set());
    EXPECT_EQ(QuotedPathInMessage("/home/ann/logo.png"), "\"/home/ann/logo.png\"");
    EXPECT_EQ(QuotedPathInMessage("/tmp/with blank/it's"), "\"/tmp/with blank/it's\"");
    // A lone E9 is not valid UTF-8, so the whole path changes to the shell-escape form.
    EXPECT_EQ(QuotedPathInMessage("/tmp/caf\xe9.bin"), "'/tmp/caf'$'\\351''.bin'");
    EXPECT_EQ(QuotedPathInMessage("/tmp/\x1b[2J"), "'/tmp/'$'\\033''[2J'");
}

}  // namespace
}  // namespace tarnwell::cli
