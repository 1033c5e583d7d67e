// Inputs and names that are unusual but valid: they convert, through ConvertFile and
// through tarnwell-convert alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "core/encode/byte_formatter.h"
#include "core/text/input_limit.h"
#include "core/platform/code_page.h"
#include "core/text/conversion_error.h"
#include "support/other_processes.h"
#include "support/random_bytes.h"
#include "support/reference_formatter.h"
#include "support/temp_dir.h"
#include "tests/bad_input/converter.h"
#include "tests/bad_input/scene.h"

namespace tarnwell::test {
namespace {

namespace fs = std::filesystem;

constexpr char kThreeBytes[] = "\x00\x0A\xFF";

struct ConversionCase {
    const char* name;
    // Lays out the files and sets the text the output must hold.
    void (*setUp)(Scene&);
};

void ThreeBytesAsHex(Scene& s, const fs::path& input, const fs::path& output) {
    s.input = input;
    s.output = output;
    WriteFile(FromWorkingDirectory(s, input), std::string(kThreeBytes, 3));
    s.expectedText = "000AFF";
}

const ConversionCase kConversionCases[] = {
    {"InputFromFifo",
     [](Scene& s) {
         // More than a pipe holds at once, so the input comes in several reads.
         const std::string bytes = AsString(RandomBytes(200 * 1024, 1));
         s.input = s.folder / "fifo";
         s.others.push_back(std::make_unique<FifoWriter>(s.input, bytes));
         s.expectedText = ReferenceFormat(bytes, OutputFormat::Hex, "");
     }},
    {"EmptyFifoInCByteArrayFormat",
     [](Scene& s) {
         s.input = s.folder / "fifo";
         s.others.push_back(std::make_unique<FifoWriter>(s.input, ""));
         s.options.format = OutputFormat::CByteArray;
         s.expectedText = "BYTE ByteArray[] = {};\r\n";
     }},
    {"InputFromProcFile",
     [](Scene& s) {
         // Its size shows as 0 although it has content.
         s.input = "/proc/sys/kernel/ostype";
         s.expectedText = ReferenceFormat(ReadFile(s.input), OutputFormat::Hex, "");
         ASSERT_FALSE(s.expectedText.empty());
     }},
    {"InputFromDevNull", [](Scene& s) { s.input = "/dev/null"; }},
    {"OutputPathIsTheInput",
     [](Scene& s) {
         s.input = s.output = s.folder / "self.bin";
         WriteFile(s.input, "AB\xFF");
         s.options.format = OutputFormat::Dec;
         s.expectedText = "65,66,255,";
     }},
    {"RelativePaths",
     [](Scene& s) {
         fs::create_directory(s.folder / "data");
         s.workingDirectory = s.folder.path();
         ThreeBytesAsHex(s, "data/../data/in.bin", "./out.txt");
     }},
    {"NamesWithBlanks",
     [](Scene& s) {
         ThreeBytesAsHex(s, s.folder / " my input file.bin", s.folder / "out put .txt");
     }},
    {"NamesWithNonAsciiLetters",
     [](Scene& s) {
         ThreeBytesAsHex(s, s.folder / "Ünïcödé файл 日本.bin", s.folder / "выход ü.txt");
     }},
    {"NamesThatAreNotUtf8",
     [](Scene& s) {
         ThreeBytesAsHex(s, s.folder / "bad\xFF\xFE name.bin", s.folder / "out\xC3(.txt");
     }},
    {"EmptyPrefixSwitchedOn",
     [](Scene& s) {
         ThreeBytesAsHex(s, s.folder / "in.bin", s.folder / "out.txt");
         s.options.format = OutputFormat::Dec;
         s.options.addPrefix = true;
         s.expectedText = "0,10,255,";
     }},
    {"PrefixOfSeveralKilobytes",
     [](Scene& s) {
         ThreeBytesAsHex(s, s.folder / "in.bin", s.folder / "out.txt");
         std::string prefix;
         while (prefix.size() < 5000) prefix += "0123456789";
         s.options.format = OutputFormat::CByteArray;
         s.options.addPrefix = true;
         s.options.prefix = prefix;
         // Every item alone passes the wrap threshold, so each ends its line.
         s.expectedText = "BYTE ByteArray[] = {" + prefix + "0, \r\n" + prefix + "10, \r\n" +
                          prefix + "255, \r\n};\r\n";
     }},
};

void SetUpScene(const ConversionCase& conversion, Scene& scene) {
    scene.output = scene.folder / "out.txt";
    conversion.setUp(scene);
}

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) { *out << c.name; }

class ConversionCaseTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionCaseTest, ConvertFileWritesTheText) {
    Scene scene;
    SetUpScene(GetParam(), scene);
    ConvertInProcess(scene);
    EXPECT_EQ(ReadFile(FromWorkingDirectory(scene, scene.output)), scene.expectedText);
}

TEST_P(ConversionCaseTest, CommandLineWritesTheText) {
    Scene scene;
    SetUpScene(GetParam(), scene);
    const ProcessResult result = RunConverter(ConverterArguments(scene), ConverterOptions(scene));
    if (scene.options.format == OutputFormat::CByteArray && scene.options.addPrefix &&
        !scene.options.prefix.empty()) {
        // The command line, as the window, takes no prefix for a C array.
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.starts_with("tarnwell-convert: -f c takes no prefix"))
            << result.standardError;
        return;
    }
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFile(FromWorkingDirectory(scene, scene.output)), scene.expectedText);
}

INSTANTIATE_TEST_SUITE_P(UnusualInput, ConversionCaseTest, ::testing::ValuesIn(kConversionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnusualInputCommandLine, ReadsAPipeOnStandardInput) {
    const std::string bytes = AsString(RandomBytes(300 * 1024, 2));
    ProcessOptions options;
    options.standardInput = bytes;
    const ProcessResult result = RunConverter({"-"}, options);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, ReferenceFormat(bytes, OutputFormat::Hex, ""));
}

TEST(UnusualInputCommandLine, DefaultOutputNameKeepsBytesThatAreNotUtf8) {
    TempDir folder;
    WriteFile(folder / "bad\xFF name.tar.bin", std::string(kThreeBytes, 3));
    ProcessOptions options;
    options.workingDirectory = folder.path();
    const ProcessResult result = RunConverter({"-O", "-f", "dec", "bad\xFF name.tar.bin"}, options);
    EXPECT_EQ(result.standardError, "");
    EXPECT_EQ(ReadFile(folder / "Dec_bad\xFF name.tar.txt"), "0,10,255,");
}

// In the C locale the code page is ASCII: a prefix that is no ASCII but is UTF-8 (what a
// UTF-8 terminal sends) is written by best fit, with a warning; bytes that are no UTF-8
// either each become a question mark.
TEST(UnusualInputCommandLine, PrefixOutsideTheLocalesCharacterSet) {
    TempDir folder;
    WriteFile(folder / "in.bin", "\x01");
    ProcessOptions options;
    options.locale = "C";
    const ProcessResult result =
        RunConverter({"-p", "\xE2\x82\xAC=", (folder / "in.bin").native()}, options);
    EXPECT_EQ(result.standardError,
              "tarnwell-convert: warning: the character set ANSI_X3.4-1968 has no U+20AC "
              "(\xE2\x82\xAC); the prefix is written as 'EUR='\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.standardOutput, "EUR=01");
    const ProcessResult notUtf8 =
        RunConverter({"-p", "\xE2\x82=", (folder / "in.bin").native()}, options);
    EXPECT_EQ(notUtf8.standardError, "");
    EXPECT_EQ(notUtf8.standardOutput,
              "??"
              "=01");
}

class PinnedCodePage : public ::testing::Test {
  protected:
    ~PinnedCodePage() override { SetAnsiCodePage("UTF-8"); }
};

TEST_F(PinnedCodePage, PrefixCharactersOutsideTheCodePageGetBestFitOrQuestionMark) {
    SetAnsiCodePage("CP1252");
    Scene scene;
    scene.input = scene.folder / "in.bin";
    scene.output = scene.folder / "out.txt";
    WriteFile(scene.input, std::string(kThreeBytes, 2));
    scene.options.addPrefix = true;
    // The euro sign is in the code page; the arrow has a best fit; the ideograph has none.
    scene.options.prefix = "\xE2\x82\xAC\xE2\x86\x92\xE4\xBD\xA0";
    ConvertInProcess(scene);
    EXPECT_EQ(ReadFile(scene.output), "\x80->?00\x80->?0A");
}

// The input limit is the window's: the command line's -o, like its standard output, takes
// inputs of any size, here onto an existing output that is not a regular file.
TEST(CommandLine, TakesAnInputPastTheWindowsLimit) {
    TempDir folder;
    MakeSparseFile(folder / "huge.bin", kMaxInputSize + 1);
    const ProcessResult result = RunConverter({"-o", "/dev/null", (folder / "huge.bin").native()});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardError, "");
}

}  // namespace
}  // namespace tarnwell::test
