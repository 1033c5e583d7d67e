// The Win32 side of the files under the core's jobs: share modes as locks, names in UTF-16,
// a staged output that a failure leaves nowhere, the prefix in the ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "core/encode/byte_formatter.h"
#include "core/job/file_conversion.h"
#include "core/job/reverse_conversion.h"
#include "core/platform/code_page.h"
#include "core/platform/pending_output.h"
#include "core/text/conversion_error.h"
#include "support/temp_dir.h"
#include "windows/windows_process.h"

namespace tarnwell {
namespace {

using test::EntriesIn;
using test::ReadFile;
using test::StartedProgram;
using test::TempDir;
using test::WriteFile;

ConversionOptions Hex() { return ConversionOptions{.format = OutputFormat::Hex}; }

// Another program holds `path` open for as long as the object lives.
class HeldElsewhere {
  public:
    // Returns only once the holder has the file open, so a test can start its job straight away
    // without racing the other process.
    HeldElsewhere(const std::filesystem::path& path, const wchar_t* how)
        : holder_(test::ProgramBeside(L"file_holder.exe"), {path.native(), how}) {
        // Both of the holder's messages, "held" and "cannot open: error N", end in a line feed, so
        // the wait ends on success and on failure alike.
        const std::string said = holder_.ReadUntil("\n");
        if (said.find("held") == std::string::npos)
            throw std::runtime_error("the file holder could not open the file: " + said);
    }

  private:
    // Its destructor ends the holder and waits for it, which closes the holder's handle. The file
    // is therefore free again once this object has gone.
    StartedProgram holder_;
};

// Turns a job's failure into text to search. Only ConversionError is caught, so an exception of
// another type still fails the test, and "(no error)" contains none of the phrases looked for, so
// a job that wrongly succeeds fails the check too.
std::string MessageOf(const std::function<void()>& job) {
    try {
        job();
    } catch (const ConversionError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(WindowsFiles, NamesOutsideTheAnsiCodePageWorkAsInputAndOutput) {
    TempDir dir;
    // CP1252, for one, has the letters of the first name but not those of the other two.
    for (const std::wstring name : {L"donn\u00e9es", L"\u65e5\u672c", L"\u0394\u03b5\u03bb"}) {
        const auto input = dir / (name + L".bin");
        const auto output = dir / (name + L".txt");
        WriteFile(input, "\x01\xfe");
        ConvertFile(input, output, Hex());
        EXPECT_EQ(ReadFile(output), "01FE") << output.u8string().size();
    }
}

TEST(WindowsFiles, AnInputAnotherProgramWritesIsInUseAndNothingIsWritten) {
    TempDir dir;
    WriteFile(dir / "in.bin", "ab");
    WriteFile(dir / "out.txt", "old");
    // The holder writes but lets others read, so an open that shared writing would get in. The
    // refusal expected here depends on the converter opening its input without FILE_SHARE_WRITE.
    const HeldElsewhere writer(dir / "in.bin", L"write");
    const std::string message =
        MessageOf([&] { ConvertFile(dir / "in.bin", dir / "out.txt", Hex()); });
    EXPECT_NE(message.find("Cannot open file"), std::string::npos) << message;
    EXPECT_NE(message.find("in use by another process"), std::string::npos) << message;
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
    // The two entries are in.bin and out.txt; a third would be a file left from the failed job.
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(WindowsFiles, AnOutputOpenElsewhereIsNotCreatedAndKeepsItsContent) {
    TempDir dir;
    WriteFile(dir / "in.bin", "ab");
    WriteFile(dir / "out.txt", "old");
    {
        // The inner block ends the holder before the last check. It shares nothing, so reading
        // out.txt while it still ran would be refused.
        const HeldElsewhere reader(dir / "out.txt", L"read");
        const std::string message =
            MessageOf([&] { ConvertFile(dir / "in.bin", dir / "out.txt", Hex()); });
        EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
        EXPECT_NE(message.find("out.txt"), std::string::npos) << message;
        EXPECT_EQ(EntriesIn(dir.path()), 2u) << "a staged file was left behind";
    }
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
}

// The file index of what the name holds.
std::uint64_t FileIndexOf(const std::filesystem::path& path) {
    // Asks for attributes only and shares everything, so that looking at the file does not get in
    // the way of other opens.
    const HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    // The cast has to come before the shift, since a 32-bit value cannot be shifted by 32. High
    // 0x2 and low 0x1A give 0x000000020000001A.
    return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

TEST(WindowsFiles, AnExistingOutputIsReplacedWholeAndAFileOntoItselfToo) {
    TempDir dir;
    WriteFile(dir / "in.bin", "\x10\x20");
    // Far longer than the four characters that replace it, so any tail of the old content left
    // behind would show.
    WriteFile(dir / "out.txt", std::string(100000, 'x'));
    const std::uint64_t old = FileIndexOf(dir / "out.txt");
    ConvertFile(dir / "in.bin", dir / "out.txt", Hex());
    EXPECT_EQ(ReadFile(dir / "out.txt"), "1020");
    // Writing in place would keep the index. A staged file exists beside the old one until it
    // takes the name, so the two indexes must differ.
    EXPECT_NE(FileIndexOf(dir / "out.txt"), old) << "written in place, not replaced whole";
    // Input and output are the same name here: the two bytes must be read before the name gets its
    // new content, or there would be nothing left to convert.
    ConvertFile(dir / "in.bin", dir / "in.bin", Hex());
    EXPECT_EQ(ReadFile(dir / "in.bin"), "1020");
    EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Where no file can be written aside, a new output written in place goes again on a failure.
TEST(WindowsFiles, ANewOutputWrittenInPlaceGoesAgainWhenTheJobFails) {
    TempDir dir;
    // The switch outlives this test, so it must be turned back before the end. EXPECT_THROW does
    // not leave the test when it fails, so the reset below is still reached.
    RefuseFilesAsideForTesting(true);
    // 100,008 digits come before the "zz" that fails the job; taken as hex pairs they make 50,004
    // bytes, so the fault lies far into the input.
    WriteFile(dir / "bad.txt", "41424344" + std::string(100000, '4') + "zz");
    // Opened outside EXPECT_THROW, so that a failure to open the input cannot pass for the
    // expected failure of the conversion.
    InputFile input(dir / "bad.txt");
    EXPECT_THROW(ReverseConvertInput(input, dir / "out.bin", {}), ConversionError);
    RefuseFilesAsideForTesting(false);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bin"));
}

TEST(WindowsFiles, AFolderIsRefusedAsInputAndAsOutput) {
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    WriteFile(dir / "in.bin", "a");
    EXPECT_NE(MessageOf([&] {
                  ConvertFile(dir / "folder", dir / "out.txt", Hex());
              }).find("Cannot open file"),
              std::string::npos);
    const std::string message =
        MessageOf([&] { ConvertFile(dir / "in.bin", dir / "folder", Hex()); });
    EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

TEST(WindowsFiles, MessagesShowTheFullPathInWindowsForm) {
    TempDir dir;
    const std::string message =
        MessageOf([&] { ConvertFile(dir / "missing.bin", dir / "out.txt", Hex()); });
    // The closing quote in the search text shows that the quoted path ends with the file name.
    EXPECT_NE(message.find("\\missing.bin\""), std::string::npos) << message;
    EXPECT_NE(message.find(":\\"), std::string::npos) << "a drive letter: " << message;
}

// The prefix is written in the ANSI code page, by WideCharToMultiByte's best fit where the
// code page has no exact form and as "?" where it has none at all.
struct PrefixCase {
    const char* codePage;
    const char* prefix;  // UTF-8
    const char* written;
};

class WindowsPrefix : public testing::TestWithParam<PrefixCase> {
  protected:
    // The code page set by a case is shared state, so it is put back after each one, also when its
    // checks have failed.
    void TearDown() override { InitializeAnsiCodePage(); }
};

TEST_P(WindowsPrefix, IsWrittenInTheCodePage) {
    SetAnsiCodePage(GetParam().codePage);
    ConversionOptions options{
        .format = OutputFormat::Hex, .addPrefix = true, .prefix = GetParam().prefix};
    const std::uint8_t byte = 0xAB;
    // Joined at run time, because in a single literal the A and B would be read as more digits of
    // the \xE9 escape.
    EXPECT_EQ(FormatBytes({&byte, 1}, options), std::string(GetParam().written) + "AB");
}

// The same character, E6 97 A5 in UTF-8, is tried in both code pages: CP1252 has no form for it
// and gives "?", while CP932 gives the two bytes 93 FA.
INSTANTIATE_TEST_SUITE_P(CodePages, WindowsPrefix,
                         testing::Values(PrefixCase{"CP1252", "\xC3\xA9", "\xE9"},
                                         PrefixCase{"CP1252", "\xE2\x82\xAC", "\x80"},
                                         PrefixCase{"CP1252", "\xE6\x97\xA5", "?"},
                                         PrefixCase{"CP932", "\xE6\x97\xA5", "\x93\xFA"},
                                         PrefixCase{"CP932", "\xEF\xBD\xB1", "\xB1"},
                                         PrefixCase{"CP932", "0x", "0x"}));

TEST(WindowsCodePage, NamesTheCharactersWithoutAnExactForm) {
    SetAnsiCodePage("CP1252");
    // The letter a and C3 A9 have exact forms in CP1252 and are left out; the other two come back
    // in the order of the text, each as its own UTF-8 string.
    EXPECT_EQ(CharactersWithoutExactForm("a\xC3\xA9\xE6\x97\xA5\xE2\x86\x92"),
              (std::vector<std::string>{"\xE6\x97\xA5", "\xE2\x86\x92"}));
    EXPECT_EQ(AnsiCodePageToUtf8("\xE9"), "\xC3\xA9");
    // No fixture restores the code page for this plain TEST, so it does so itself.
    InitializeAnsiCodePage();
}

}  // namespace
}  // namespace tarnwell
