// The forms a Unix user expects, through the real tarnwell-convert: standard input and
// output by default, several inputs with -O, and -r back from text to bytes.
#include <gtest/gtest.h>

#include "core/byte_formatter.h"
#include "core/platform/code_page.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ProcessResult;
using test::RunProcess;

const std::string kProgram = TARNWELL_CONVERT_PATH;

class CommandForms : public ::testing::Test {
  protected:
    void SetUp() override {
        SetAnsiCodePage("UTF-8");
        bytes = test::AsString(test::RandomBytes(50000, 11));
        test::WriteFile(dir / "data.bin", bytes);
    }

    std::string TextOf(const std::string& content, const ConversionOptions& options) {
        return FormatBytes({reinterpret_cast<const std::uint8_t*>(content.data()), content.size()},
                           options);
    }

    ProcessResult Run(std::vector<std::string> arguments, const std::string& input = "") {
        arguments.insert(arguments.begin(), kProgram);
        return RunProcess(arguments, input, dir.path());
    }

    // A bash script in the test folder, with $T standing for the converter.
    ProcessResult Bash(const std::string& script) {
        return RunProcess({"bash", "-c", "set -o pipefail; T='" + kProgram + "'; " + script}, "",
                          dir.path());
    }

    test::TempDir dir;
    std::string bytes;
};

TEST_F(CommandForms, StandardInputAndOutputAreTheDefaults) {
    const auto piped = Run({}, "Hi!");
    EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
    EXPECT_EQ(piped.standardOutput, "486921");

    const auto dashOutput = Run({"-f", "dec", "-o", "-", "data.bin"});
    EXPECT_EQ(dashOutput.exitCode, 0) << dashOutput.standardError;
    EXPECT_EQ(dashOutput.standardOutput, TextOf(bytes, {OutputFormat::Dec, false, ""}));
    EXPECT_FALSE(std::filesystem::exists(dir / "-"));

    // Options after the input, bundled, and shortened, as getopt_long takes them.
    const auto mixed = Run({"data.bin", "--form=c", "--pre", "&H"});
    EXPECT_EQ(mixed.standardOutput, TextOf(bytes, {OutputFormat::CByteArray, true, "&H"}));
}

TEST_F(CommandForms, DefaultOutputTakesSeveralInputsAndGoesOnPastAFailure) {
    std::filesystem::create_directory(dir / "sub");
    test::WriteFile(dir / "sub" / "other.png", "\x01\x02");
    const auto result = Run({"-Of", "dec", "data.bin", "missing.bin", "sub/other.png"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError, "tarnwell-convert: Cannot open file \"" +
                                        (dir / "missing.bin").string() +
                                        "\". No such file or directory.\n");
    EXPECT_EQ(test::ReadFile(dir / "Dec_data.txt"), TextOf(bytes, {OutputFormat::Dec, false, ""}));
    EXPECT_EQ(test::ReadFile(dir / "Dec_other.txt"), "1,2,");
    EXPECT_FALSE(std::filesystem::exists(dir / "Dec_missing.txt"));

    const auto allWell = Run({"-O", "data.bin", "sub/other.png"});
    EXPECT_EQ(allWell.exitCode, 0) << allWell.standardError;
    EXPECT_EQ(test::ReadFile(dir / "Hex_other.txt"), "0102");
}

TEST_F(CommandForms, SeveralInputsThatCannotAllBeWrittenAreAUsageError) {
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    test::WriteFile(dir / "a" / "logo.png", "a");
    test::WriteFile(dir / "b" / "logo.png", "b");
    const auto collision = Run({"-O", "data.bin", "a/logo.png", "b/logo.png"});
    EXPECT_EQ(collision.exitCode, 2);
    EXPECT_TRUE(collision.standardError.starts_with(
        "tarnwell-convert: 'a/logo.png' and 'b/logo.png' would both be written to "
        "Hex_logo.txt\nUsage: tarnwell-convert"))
        << collision.standardError;
    // Found before anything is written: not even the first input's text.
    EXPECT_FALSE(std::filesystem::exists(dir / "Hex_data.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Hex_logo.txt"));

    const auto withoutDefaultOutput = Run({"-o", "out.txt", "data.bin", "a/logo.png"});
    EXPECT_EQ(withoutDefaultOutput.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST_F(CommandForms, ReverseGivesBackTheBytesOfEveryFormat) {
    const std::vector<std::pair<std::string, OutputFormat>> formats = {
        {"hex", OutputFormat::Hex}, {"dec", OutputFormat::Dec}, {"c", OutputFormat::CByteArray}};
    for (const auto& [name, format] : formats) {
        for (const auto& prefix : {std::optional<std::string>(), std::optional<std::string>("0x"),
                                   std::optional<std::string>("1, ")}) {
            std::vector<std::string> options = {"-r", "-f", name};
            if (prefix) options.insert(options.end(), {"-p", *prefix});
            const std::string text =
                TextOf(bytes, {format, prefix.has_value(), prefix.value_or("")});
            test::WriteFile(dir / "text.txt", text);
            SCOPED_TRACE(name + " " + prefix.value_or("(no prefix)"));

            auto toFile = options;
            toFile.insert(toFile.end(), {"-o", "back.bin", "text.txt"});
            const auto written = Run(toFile);
            EXPECT_EQ(written.exitCode, 0) << written.standardError;
            EXPECT_EQ(test::ReadFile(dir / "back.bin"), bytes);

            const auto piped = Run(options, text);
            EXPECT_EQ(piped.exitCode, 0) << piped.standardError;
            EXPECT_EQ(piped.standardOutput, bytes);
        }
    }
}

TEST_F(CommandForms, ReverseReadsACArrayFromElsewhere) {
    test::WriteFile(dir / "hi.h",
                    "/* made by hand */\nstatic const unsigned char hi[3] = {\n    72, 105,\n    "
                    "33\n};\n");
    const auto result = Bash("$T -r -f c -o hi.bin hi.h && printf 'Hi!' | cmp - hi.bin");
    EXPECT_EQ(result.exitCode, 0) << result.standardError << result.standardOutput;
}

TEST_F(CommandForms, ReverseFailureSaysWhereAndWritesNothing) {
    // The fault lies beyond the first chunks read, so some bytes were decoded before it.
    std::string text = TextOf(bytes, {OutputFormat::Dec, false, ""});
    text += "\r\n3,256,";
    test::WriteFile(dir / "bad.txt", text);
    const std::string message =
        "tarnwell-convert: line 2, column 3: \"256\" is not a byte value (0 to 255).\n";

    const auto fresh = Run({"-r", "-f", "dec", "-o", "new.bin", "bad.txt"});
    EXPECT_EQ(fresh.exitCode, 1);
    EXPECT_EQ(fresh.standardError, message);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));

    test::WriteFile(dir / "old.bin", "keep me");
    const auto existing = Run({"-r", "-f", "dec", "-o", "old.bin", "bad.txt"});
    EXPECT_EQ(existing.exitCode, 1);
    EXPECT_EQ(existing.standardError, message);
    EXPECT_EQ(test::ReadFile(dir / "old.bin"), "keep me");

    // To standard output the bytes leave as they are decoded: those before the fault are out.
    const auto streamed = Run({"-r", "-f", "dec", "bad.txt"});
    EXPECT_EQ(streamed.exitCode, 1);
    EXPECT_EQ(streamed.standardError, message);
    EXPECT_EQ(streamed.standardOutput, bytes + "\x03");

    const auto hex = Run({"-r"}, "41\n42\n  4G");
    EXPECT_EQ(hex.exitCode, 1);
    EXPECT_EQ(hex.standardError,
              "tarnwell-convert: line 3, column 4: expected a hexadecimal digit, found \"G\".\n");
}

TEST_F(CommandForms, ReverseRefusesAnAmbiguousPrefixBeforeTouchingAnything) {
    test::WriteFile(dir / "text.txt", "BYTE ByteArray[] = {}1, };\r\n");
    test::WriteFile(dir / "old.bin", "keep me");
    for (const std::string output : {"new.bin", "old.bin"}) {
        const auto result = Run({"-r", "-f", "c", "-p", "}", "-o", output, "text.txt"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardError,
                  "tarnwell-convert: a C array with the prefix \"}\" cannot be read back: a \"}\" "
                  "where an item begins closes the array.\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
    EXPECT_EQ(test::ReadFile(dir / "old.bin"), "keep me");
}

TEST_F(CommandForms, ReverseWritesWhereNoFileCanBeMadeAside) {
    const std::string text = TextOf(bytes, {OutputFormat::Hex, false, ""});
    test::WriteFile(dir / "hex.txt", text);
    // /proc takes no file without a name: the bytes go straight to the path.
    const auto direct = Bash("$T -r -o /proc/self/fd/1 hex.txt | cat > out.bin");
    EXPECT_EQ(direct.exitCode, 0) << direct.standardError;
    EXPECT_EQ(test::ReadFile(dir / "out.bin"), bytes);
    // The input itself reached that way is refused by its lock before it is emptied.
    const auto onto = Bash("$T -r -o /proc/self/fd/3 hex.txt 3<>hex.txt");
    EXPECT_EQ(onto.exitCode, 1);
    EXPECT_NE(onto.standardError.find("Cannot create file"), std::string::npos)
        << onto.standardError;
    EXPECT_EQ(test::ReadFile(dir / "hex.txt"), text);
}

TEST_F(CommandForms, ReverseOntoItsOwnInputReplacesIt) {
    test::WriteFile(dir / "self", TextOf(bytes, {OutputFormat::CByteArray, false, ""}));
    const auto result = Run({"-r", "-f", "c", "-o", "self", "self"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(test::ReadFile(dir / "self"), bytes);
}

TEST_F(CommandForms, ReverseToANamedPipeReachesItsReader) {
    test::WriteFile(dir / "dec.txt", TextOf(bytes, {OutputFormat::Dec, false, ""}));
    const auto result = Bash(
        "mkfifo pipe && { cat pipe > got & } && timeout 20 $T -r -f dec -o pipe dec.txt; "
        "status=$?; wait; exit $status");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(test::ReadFile(dir / "got"), bytes);
}

TEST_F(CommandForms, ReverseStreamsInConstantMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer itself needs terabytes of address space";
#endif
    // 300 MB of text under a 100 MB address-space limit: it cannot be held whole.
    const auto result =
        Bash("ulimit -v 100000 && head -c 150000000 /dev/zero | $T | $T -r | wc -c");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "150000000\n");
}

// A source form declares the name made from its input's file name, or data for standard
// input; one that states its length first has it from a file and from a pipe alike.
TEST_F(CommandForms, SourceFormsAreNamedAfterTheirInput) {
    test::WriteFile(dir / "3d-logo.png", "\x01");
    auto result = Run({"-f", "c-array", "3d-logo.png"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput,
              "const unsigned char _3d_logo_png[] = {\n  0x01\n};\n"
              "const unsigned int _3d_logo_png_len = 1;\n");

    const std::string header = "pub static data_bin: [u8; 50000] = [\n";
    result = Run({"-f", "rust", "-o", "out.rs", "data.bin"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    const std::string fromFile = test::ReadFile(dir / "out.rs");
    EXPECT_NE(fromFile.find(header), std::string::npos);
    result = Bash("cat data.bin | $T -f rust -N data_bin");
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, fromFile);
    EXPECT_NE(Run({"-f", "python"}, "A").standardOutput.find("data = (\n"), std::string::npos);

    result = Run({"-f", "java", "-O", "data.bin", "3d-logo.png"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_NE(test::ReadFile(dir / "data_bin.java").find("public final class data_bin {"),
              std::string::npos);
    EXPECT_NE(test::ReadFile(dir / "_3d_logo_png.java").find("class _3d_logo_png {"),
              std::string::npos);
}

}  // namespace
}  // namespace tarnwell
