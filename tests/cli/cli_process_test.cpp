// Runs the real tarnwell-convert as a user would, and checks its text with outside tools.
#include <gtest/gtest.h>

#include "core/encode/byte_formatter.h"
#include "core/platform/code_page.h"
#include "core/version.h"
#include "support/process.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ProcessResult;
using test::RunProcess;
using test::RunScript;

const std::string kProgram = TARNWELL_CONVERT_PATH;

class ConvertCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAnsiCodePage("UTF-8");
        bytes = test::RandomBytes(50000, 42);
        test::WriteFile(dir / "data.bin", test::AsString(bytes));
    }

    std::string Expected(OutputFormat format, bool addPrefix = false, std::string prefix = "") {
        return FormatBytes(bytes, {format, addPrefix, std::move(prefix)});
    }

    ProcessResult Run(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), kProgram);
        return RunProcess(arguments, input, dir.path());
    }

    test::TempDir dir;
    std::vector<std::uint8_t> bytes;
};

TEST_F(ConvertCommand, WritesTheTextOfEachFormatToStandardOutput) {
    const std::vector<std::pair<std::string, OutputFormat>> formats = {
        {"hex", OutputFormat::Hex}, {"dec", OutputFormat::Dec}, {"c", OutputFormat::CByteArray}};
    for (const auto& [name, format] : formats) {
        const auto result = Run({"-f", name, "data.bin"});
        EXPECT_EQ(result.exitCode, 0) << name;
        EXPECT_EQ(result.standardError, "") << name;
        EXPECT_EQ(result.standardOutput, Expected(format)) << name;
    }
    const auto prefixed = Run({"-f", "dec", "-p", "0x", "data.bin"});
    EXPECT_EQ(prefixed.standardOutput, Expected(OutputFormat::Dec, true, "0x"));
}

TEST_F(ConvertCommand, WritesToTheNamedOrTheDefaultOutput) {
    auto result = Run({"-f", "c", "-o", "array.txt", "data.bin"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(test::ReadFile(dir / "array.txt"), Expected(OutputFormat::CByteArray));

    std::filesystem::create_directory(dir / "elsewhere");
    result = RunProcess({kProgram, "-f", "dec", "-O", (dir / "data.bin").string()}, "",
                        dir / "elsewhere");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(test::ReadFile(dir / "elsewhere" / "Dec_data.txt"), Expected(OutputFormat::Dec));
}

TEST_F(ConvertCommand, ReadsStandardInput) {
    const auto result = Run({"-"}, test::AsString(bytes));
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, Expected(OutputFormat::Hex));

    const auto toFile = Run({"-f", "dec", "-o", "stdin.txt", "-"}, "\x01\x02");
    EXPECT_EQ(toFile.exitCode, 0);
    EXPECT_EQ(test::ReadFile(dir / "stdin.txt"), "1,2,");
}

TEST_F(ConvertCommand, FailureExitsOneWithTheMessageAndAFullStop) {
    test::WriteFile(dir / "out.txt", "keep me");
    const auto result = Run({"-o", "out.txt", "missing.bin"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError, "tarnwell-convert: Cannot open file \"" +
                                        (dir / "missing.bin").string() +
                                        "\". No such file or directory.\n");
    EXPECT_EQ(test::ReadFile(dir / "out.txt"), "keep me");

    const auto full = Run({"-o", "/dev/full", "data.bin"});
    EXPECT_EQ(full.exitCode, 1);
    EXPECT_EQ(full.standardError,
              "tarnwell-convert: Stream write error. No space left on device.\n");
}

TEST_F(ConvertCommand, UsageErrorsExitTwo) {
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"data.bin", "data.bin"},
                                               {"-f", "oct", "data.bin"},
                                               {"-o", "a.txt", "-O", "data.bin"},
                                               {"--bogus"}}) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.standardError.find("Usage: tarnwell-convert"), std::string::npos);
        EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
}

TEST_F(ConvertCommand, HelpAndVersion) {
    const auto version = Run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // GNU style: name and version alone on the first line, then the copyright and licence.
    const std::string firstLine = std::string("tarnwell-convert ") + kVersion + "\n";
    EXPECT_EQ(version.standardOutput.substr(0, firstLine.size()), firstLine);
    EXPECT_NE(version.standardOutput.find(std::string("\nCopyright (C) ") + kCopyright +
                                          ".\nLicense MIT: "),
              std::string::npos);
    const auto help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.standardOutput.find("-f, --format"), std::string::npos);
}

TEST_F(ConvertCommand, StandardInputThatCannotBeReadIsNamedAsSuch) {
    auto closed = RunScript(kProgram, "$T - <&-", dir.path());
    EXPECT_EQ(closed.exitCode, 1);
    EXPECT_EQ(closed.standardError,
              "tarnwell-convert: Cannot open file \"standard input\". Bad file descriptor.\n");
    auto folder = RunScript(kProgram, "$T - < .", dir.path());
    EXPECT_EQ(folder.standardError,
              "tarnwell-convert: Cannot open file \"standard input\". Is a directory.\n");
}

TEST_F(ConvertCommand, StreamsNeedNoMoreAddressSpaceThanTheyUse) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer itself needs terabytes of address space";
#endif
    // Under a 1 GB address-space limit, a pipe must not ask for room for 2 GiB up front.
    const auto result = RunScript(kProgram, "ulimit -v 1000000 && printf hi | $T -", dir.path());
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "6869");
}

TEST_F(ConvertCommand, FileSizeLimitIsAWriteErrorNotTheEndOfTheProgram) {
    // 100,000 zeros make 200,000 characters of Dec text; the longest text possible is twice
    // that. ulimit -f counts blocks of 512 bytes.
    test::WriteFile(dir / "zeros.bin", std::string(100000, '\0'));
    const auto fits =
        RunScript(kProgram, "ulimit -f 500 && $T -f dec -o new.txt zeros.bin", dir.path());
    EXPECT_EQ(fits.exitCode, 0) << fits.standardError;
    EXPECT_EQ(std::filesystem::file_size(dir / "new.txt"), 200000u);

    // A new output is written aside and goes with the failure. From a pipe the text's size
    // shows only as it is written; from a file it is known to be too large at once.
    const auto over =
        RunScript(kProgram, "ulimit -f 300 && cat zeros.bin | $T -f dec -o over.txt -", dir.path());
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_EQ(over.standardError, "tarnwell-convert: Stream write error. File too large.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "over.txt"));
    const auto known =
        RunScript(kProgram, "ulimit -f 300 && $T -f dec -o over.txt zeros.bin", dir.path());
    EXPECT_EQ(known.exitCode, 1);
    EXPECT_EQ(known.standardError, "tarnwell-convert: Cannot create file \"" +
                                       (dir / "over.txt").string() + "\". File too large.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "over.txt"));

    // An existing output is left as it was: the text is known not to fit before it is emptied.
    test::WriteFile(dir / "existing.txt", "keep me");
    const auto existing =
        RunScript(kProgram, "ulimit -f 300 && $T -f dec -o existing.txt zeros.bin", dir.path());
    EXPECT_EQ(existing.exitCode, 1);
    EXPECT_EQ(existing.standardError, "tarnwell-convert: Cannot create file \"" +
                                          (dir / "existing.txt").string() +
                                          "\". File too large.\n");
    EXPECT_EQ(test::ReadFile(dir / "existing.txt"), "keep me");
}

// An output that is a pipe is opened as the shell's `>` opens it: the converter waits for
// a reader, and a reader that leaves early ends it as it ends any writer (SIGPIPE, 141).
// The 100,000 characters of text are more than the pipe holds, so the reader that takes
// six and leaves always leaves text unwritten.
TEST_F(ConvertCommand, OutputToAPipeWaitsForItsReaderWhicheverComesFirst) {
    const std::string readerFirst =
        "mkfifo pipe && { head -c 6 pipe > got & reader=$!; }; "
        "timeout 60 $T -o pipe data.bin; echo \"status $?\"; wait $reader";
    auto result = RunScript(kProgram, readerFirst, dir.path());
    EXPECT_EQ(result.standardOutput, "status 141\n");
    EXPECT_EQ(test::ReadFile(dir / "got"), Expected(OutputFormat::Hex).substr(0, 6));

    // The converter is seen waiting in the pipe's open before the reader comes.
    const std::string converterFirst =
        "rm -f pipe got && mkfifo pipe && { $T -o pipe data.bin & converter=$!; }; "
        "for i in $(seq 600); do grep -qE 'wait_for_partner|fifo_open' /proc/$converter/wchan "
        "&& echo waited && break; sleep 0.1; done; "
        "timeout 60 cat pipe > got; wait $converter; echo \"status $?\"";
    result = RunScript(kProgram, converterFirst, dir.path());
    EXPECT_EQ(result.standardOutput, "waited\nstatus 0\n");
    EXPECT_TRUE(test::ReadFile(dir / "got") == Expected(OutputFormat::Hex))
        << "the reader got " << test::ReadFile(dir / "got").size() << " characters";
}

// Text leaves as the input is read: a reader sees the text of the first bytes while the
// writer of the input is still writing, and no size limit applies.
TEST_F(ConvertCommand, StandardOutputStreamsAsTheInputComes) {
    const std::string script =
        "mkfifo in && { (printf AB; cat in) | $T -f dec - > out & converter=$!; }; "
        "exec 3> in; "
        "for i in $(seq 600); do [ \"$(cat out)\" = \"65,66,\" ] && break; sleep 0.1; done; "
        "echo \"seen $(cat out)\"; printf C >&3; exec 3>&-; wait $converter; "
        "echo \"status $? $(cat out)\"";
    const auto result = RunScript(kProgram, script, dir.path());
    EXPECT_EQ(result.standardOutput, "seen 65,66,\nstatus 0 65,66,67,\n");
}

// Read and write errors say why, as coreutils do.
TEST_F(ConvertCommand, ReadAndWriteErrorsGiveTheSystemsReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"$T data.bin >&-", "Stream write error. Bad file descriptor"},
        {"$T -o hex.txt data.bin && $T -r hex.txt >&-", "Stream write error. Bad file descriptor"},
        {"$T --help >&-", "Stream write error. Bad file descriptor"},
        {"$T /proc/self/mem", "Stream read error. Input/output error"},
        {"$T -o out.txt /proc/self/mem", "Stream read error. Input/output error"},
    };
    for (const auto& [script, message] : cases) {
        const auto result = RunScript(kProgram, script, dir.path());
        EXPECT_EQ(result.exitCode, 1) << script;
        EXPECT_EQ(result.standardError, "tarnwell-convert: " + message + ".\n") << script;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// A failure part-way ends with the message after the text of what was read.
TEST_F(ConvertCommand, StandardOutputEndsWithTheMessageAfterTheTextSoFar) {
    const auto result = RunScript(kProgram, "$T data.bin > /dev/full", dir.path());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              "tarnwell-convert: Stream write error. No space left on device.\n");
}

TEST_F(ConvertCommand, XxdTurnsTheHexTextBackIntoTheInput) {
    ASSERT_EQ(Run({"-o", "hex.txt", "data.bin"}).exitCode, 0);
    const auto back = RunProcess({"xxd", "-r", "-p", (dir / "hex.txt").string()});
    ASSERT_EQ(back.exitCode, 0) << back.standardError;
    EXPECT_EQ(back.standardOutput, test::AsString(bytes));
}

TEST_F(ConvertCommand, TheCCompilerReadsTheArrayAsTheInputBytes) {
    ASSERT_EQ(Run({"-f", "c", "-o", "array.txt", "data.bin"}).exitCode, 0);
    test::WriteFile(
        dir / "check.c",
        "#include <stdio.h>\n"
        "typedef unsigned char BYTE;\n"
        "#include \"array.txt\"\n"
        "int main(void) { fwrite(ByteArray, 1, sizeof ByteArray, stdout); return 0; }\n");
    const auto compiled = RunProcess({"cc", "-std=c99", "-Wall", "-Werror", "-o",
                                      (dir / "check").string(), (dir / "check.c").string()});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError;
    const auto run = RunProcess({(dir / "check").string()});
    EXPECT_EQ(run.standardOutput, test::AsString(bytes));
}

}  // namespace
}  // namespace tarnwell
