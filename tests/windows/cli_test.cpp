// tarnwell-convert.exe as a Windows user runs it: wide arguments, binary standard streams, an
// output left whole or untouched when the program is ended half-way.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/random_bytes.h"
#include "support/temp_dir.h"
#include "windows/windows_process.h"

namespace tarnwell {
namespace {

using test::EntriesIn;
using test::ReadFile;
using test::RunConverter;
using test::TempDir;
using test::WriteFile;

TEST(WindowsCommandLine, TakesNamesOutsideTheAnsiCodePage) {
    TempDir dir;
    WriteFile(dir / L"\u65e5\u672c.bin", "\x01\x02");
    const auto run = RunConverter({L"-f", L"hex", (dir / L"\u65e5\u672c.bin").native(), L"-o",
                                   (dir / L"donn\u00e9es \u0394.txt").native()});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(ReadFile(dir / L"donn\u00e9es \u0394.txt"), "0102");
    const auto missing = RunConverter({(dir / L"\u65e5\u672c-missing.bin").native()});
    EXPECT_EQ(missing.exitCode, 1u);
    // Messages to a file or pipe are UTF-8: the name comes back whole.
    EXPECT_NE(missing.err.find("\xE6\x97\xA5\xE6\x9C\xAC-missing.bin"), std::string::npos)
        << missing.err;
}

TEST(WindowsCommandLine, StandardStreamsCarryBytesUnchanged) {
    // Line ends and Ctrl+Z, which a stream in text mode would change or stop at.
    const std::string bytes("\r\n\n\x1a\x00\xff", 6);
    const auto encoded = RunConverter({L"-f", L"hex"}, bytes);
    EXPECT_EQ(encoded.exitCode, 0u) << encoded.err;
    EXPECT_EQ(encoded.out, "0D0A0A1A00FF");
    const auto decoded = RunConverter({L"-r", L"-f", L"hex"}, "0D0A0A1A00FF");
    EXPECT_EQ(decoded.exitCode, 0u) << decoded.err;
    EXPECT_EQ(decoded.out, bytes);
}

TEST(WindowsCommandLine, TextToStandardOutputIsTheFilesByteForByteWithItsCrLf) {
    TempDir dir;
    const auto bytes = test::RandomBytes(5000, 7);
    WriteFile(dir / "in.bin", std::string(bytes.begin(), bytes.end()));
    for (const wchar_t* form : {L"dec", L"c", L"c-array", L"python"}) {
        const auto toFile =
            RunConverter({L"-f", form, (dir / "in.bin").native(), L"-o", (dir / "out").native()});
        const auto toPipe = RunConverter({L"-f", form, (dir / "in.bin").native()});
        ASSERT_EQ(toFile.exitCode, 0u) << toFile.err;
        EXPECT_EQ(toPipe.out, ReadFile(dir / "out")) << form;
    }
    EXPECT_NE(ReadFile(dir / "out").find("\n"), std::string::npos);
    // The C array's lines end in CR LF, and no line feed gained a carriage return on the way.
    const auto array = RunConverter({L"-f", L"c", (dir / "in.bin").native()});
    EXPECT_NE(array.out.find("\r\n"), std::string::npos);
    EXPECT_EQ(array.out.find("\r\r"), std::string::npos);
}

TEST(WindowsCommandLine, AnOutputOpenElsewhereFailsWithTheSystemsReason) {
    TempDir dir;
    WriteFile(dir / "in.bin", "a");
    WriteFile(dir / "out.txt", "old");
    test::StartedProgram holder(test::ProgramBeside(L"file_holder.exe"),
                                {(dir / "out.txt").native(), L"read"});
    ASSERT_NE(holder.ReadUntil("\n").find("held"), std::string::npos);
    const auto run = RunConverter({(dir / "in.bin").native(), L"-o", (dir / "out.txt").native()});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("Cannot create file \""), std::string::npos) << run.err;
    holder.Finish();
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old");
}

// Ended by TerminateProcess while it writes the text aside: the old file stays as it was and
// nothing else is left, since the staged file is marked for deletion until it takes the name.
TEST(WindowsCommandLine, AKillDuringAReplaceLeavesTheOldFileAndNothingElse) {
    TempDir dir;
    const auto input = test::RandomBytes(96 << 20, 3);
    WriteFile(dir / "in.bin", std::string(input.begin(), input.end()));
    WriteFile(dir / "out.txt", "old content");
    test::StartedProgram converter(
        test::ProgramBeside(L"tarnwell-convert.exe"),
        {L"-f", L"dec", (dir / "in.bin").native(), L"-o", (dir / "out.txt").native()});
    // Until the staged file is there, or the conversion is over (a very fast machine).
    const auto staged = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().native().find(L".tarnwell-") != std::wstring::npos)
                return true;
        return false;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!staged() && converter.Running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!converter.Running()) GTEST_SKIP() << "the conversion ended before it could be stopped";
    converter.Terminate();
    // The system deletes a file marked so when its last handle goes, which may trail the
    // process's end by a moment.
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (EntriesIn(dir.path()) != 2u && std::chrono::steady_clock::now() < settled)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::string names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names += " " + entry.path().filename().string();
    EXPECT_EQ(EntriesIn(dir.path()), 2u) << names;
    EXPECT_EQ(ReadFile(dir / "out.txt"), "old content");
}

TEST(WindowsCommandLine, HelpLinesEndAsWindowsTextDoes) {
    const auto help = RunConverter({L"--help"});
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_NE(help.out.find("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace tarnwell
