// The forms a Unix user expects, through the real tarnwell-convert: standard input and
// output by default, several inputs with -O, and -r back from text to bytes.
#include <gtest/gtest.h>

#include "core/encode/byte_formatter.h"
#include "core/forms/source_forms.h"
#include "core/platform/code_page.h"
#include "support/process.h"
#include "support/random_bytes.h"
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
    const auto mixed = Run({"data.bin", "--form=dec", "--pre", "&H"});
    EXPECT_EQ(mixed.standardOutput, TextOf(bytes, {OutputFormat::Dec, true, "&H"}));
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
        "'Hex_logo.txt'\nUsage: tarnwell-convert"))
        << collision.standardError;
    // Found before anything is written: not even the first input's text.
    EXPECT_FALSE(std::filesystem::exists(dir / "Hex_data.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "Hex_logo.txt"));

    const auto withoutDefaultOutput = Run({"-o", "out.txt", "data.bin", "a/logo.png"});
    EXPECT_EQ(withoutDefaultOutput.exitCode, 2);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

TEST_F(CommandForms, DefaultOutputNeverWritesOverAnInput) {
    test::WriteFile(dir / "Hex_a.txt", "USERDATA");
    test::WriteFile(dir / "a.bin", "Z");
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_symlink("../Hex_a.txt", dir / "sub" / "symbolic");
    std::filesystem::create_hard_link(dir / "Hex_a.txt", dir / "sub" / "hard");
    // The same file by its name, through a symbolic link, through a hard link, and with the
    // output as a link to an input.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"-O", "a.bin", "Hex_a.txt"}, "'Hex_a.txt'"},
        {{"-O", "data.bin", "a.bin", "sub/symbolic"}, "'sub/symbolic'"},
        {{"-O", "sub/hard", "a.bin"}, "'sub/hard'"},
        {{"-O", "data.bin", "./sub/../a.bin", "Hex_a.txt"}, "'Hex_a.txt'"},
    };
    for (const auto& [arguments, input] : cases) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(result.standardError.find("would be written to 'Hex_a.txt', which is the input " +
                                            input + "\nUsage: "),
                  std::string::npos)
            << result.standardError;
        EXPECT_EQ(test::ReadFile(dir / "Hex_a.txt"), "USERDATA");
        EXPECT_FALSE(std::filesystem::exists(dir / "Hex_data.txt"));
    }
    test::WriteFile(dir / "Hex_b.txt", "mine");
    std::filesystem::create_symlink("Hex_b.txt", dir / "Hex_c.txt");
    const auto throughLink = Run({"-O", "c.bin", "Hex_b.txt"});
    EXPECT_EQ(throughLink.exitCode, 2);
    EXPECT_EQ(test::ReadFile(dir / "Hex_b.txt"), "mine");
    // A source form's output is named after the name it declares, -N's included.
    test::WriteFile(dir / "logo.rs", "fn main() {}");
    const auto named = Run({"-f", "rust", "-N", "logo", "-O", "logo.rs"});
    EXPECT_EQ(named.exitCode, 2) << named.standardError;
    EXPECT_EQ(test::ReadFile(dir / "logo.rs"), "fn main() {}");

    const auto noInput = Run({"-O"});
    EXPECT_EQ(noInput.exitCode, 2);
    EXPECT_TRUE(
        noInput.standardError.starts_with("tarnwell-convert: -O needs at least one INPUT\nUsage: "))
        << noInput.standardError;
}

TEST_F(CommandForms, NoClobberLeavesExistingOutputsAloneAndGoesOn) {
    test::WriteFile(dir / "Dec_data.txt", "mine");
    test::WriteFile(dir / "one.bin", "\x01");
    const auto several = Run({"-n", "-f", "dec", "-O", "data.bin", "one.bin"});
    EXPECT_EQ(several.exitCode, 1);
    EXPECT_EQ(several.standardError,
              "tarnwell-convert: not replacing 'Dec_data.txt': it exists.\n");
    EXPECT_EQ(test::ReadFile(dir / "Dec_data.txt"), "mine");
    EXPECT_EQ(test::ReadFile(dir / "Dec_one.txt"), "1,");

    // Anything at the name counts, a link to nowhere too; and -o and -r take -n as well.
    std::filesystem::create_symlink("nowhere", dir / "dangling");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--no-clobber", "-o", "Dec_data.txt", "data.bin"},
          {"-o", "dangling", "-n", "data.bin"},
          {"-rn", "-o", "Dec_data.txt", "Dec_one.txt"}}) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 1) << ::testing::PrintToString(arguments);
        EXPECT_TRUE(result.standardError.starts_with("tarnwell-convert: not replacing '"))
            << result.standardError;
    }
    EXPECT_EQ(test::ReadFile(dir / "Dec_data.txt"), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    const auto fresh = Run({"-n", "-o", "fresh.txt", "one.bin"});
    EXPECT_EQ(fresh.exitCode, 0) << fresh.standardError;
    EXPECT_EQ(test::ReadFile(dir / "fresh.txt"), "01");
}

// A name is shown so that the terminal shows it truly: an escape sequence cannot colour the
// terminal, and two names that differ in a byte that is no character still differ.
TEST_F(CommandForms, NamesInMessagesAreQuotedAsCoreutilsQuotesThem) {
    for (const std::string name : {"caf\xe9", "caf\xe8"}) {
        test::WriteFile(dir / (name + ".bin"), "1");
        test::WriteFile(dir / ("Hex_" + name + ".txt"), "mine");
    }
    const auto both = Run({"-n", "-O", "caf\xe9.bin", "caf\xe8.bin"});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_EQ(both.standardError,
              "tarnwell-convert: not replacing 'Hex_caf'$'\\351''.txt': it exists.\n"
              "tarnwell-convert: not replacing 'Hex_caf'$'\\350''.txt': it exists.\n");
    std::filesystem::create_directory(dir / "sub");
    test::WriteFile(dir / "sub" / "caf\xe9.bin", "2");
    const auto collision = Run({"-O", "caf\xe9.bin", "sub/caf\xe9.bin"});
    EXPECT_EQ(collision.exitCode, 2);
    EXPECT_TRUE(collision.standardError.starts_with(
        "tarnwell-convert: 'caf'$'\\351''.bin' and 'sub/caf'$'\\351''.bin' would both be "
        "written to 'Hex_caf'$'\\351''.txt'\n"))
        << collision.standardError;

    test::WriteFile(dir / "\x1b[31mRED", "3");
    test::WriteFile(dir / "Hex_\x1b[31mRED.txt", "mine");
    const auto kept = Run({"-n", "-O", "\x1b[31mRED"});
    EXPECT_EQ(kept.exitCode, 1);
    // The core's messages too; a name of printable characters keeps its double quotes.
    const auto missing = Run({"\x1b[31mgone"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.standardError, "tarnwell-convert: Cannot open file '" + dir.path().string() +
                                         "/'$'\\033''[31mgone'. No such file or directory.\n");
    EXPECT_EQ(kept.standardError,
              "tarnwell-convert: not replacing 'Hex_'$'\\033''[31mRED.txt': it exists.\n");
}

// Under LC_ALL=C (cron, containers) the text is ASCII: a prefix it cannot hold is written by
// best fit, and the command line says so in one line, but it is no failure.
TEST_F(CommandForms, APrefixTheCharacterSetCannotHoldIsWrittenByBestFitWithAWarning) {
    const auto ascii = Bash("printf AB | LC_ALL=C $T -p '\xE2\x86\x92'");
    EXPECT_EQ(ascii.exitCode, 0);
    EXPECT_EQ(ascii.standardOutput, "->41->42");
    EXPECT_EQ(ascii.standardError,
              "tarnwell-convert: warning: the character set ANSI_X3.4-1968 has no U+2192 "
              "(\xE2\x86\x92); the prefix is written as '->'\n");
    const auto utf8 = Bash("printf AB | LC_ALL=C.UTF-8 $T -f dec -p '\xE2\x86\x92'");
    EXPECT_EQ(utf8.exitCode, 0);
    EXPECT_EQ(utf8.standardOutput,
              "\xE2\x86\x92"
              "65,\xE2\x86\x92"
              "66,");
    EXPECT_EQ(utf8.standardError, "");
}

TEST_F(CommandForms, ReverseGivesBackTheBytesOfEveryFormat) {
    const std::vector<std::pair<std::string, OutputFormat>> formats = {
        {"hex", OutputFormat::Hex}, {"dec", OutputFormat::Dec}, {"c", OutputFormat::CByteArray}};
    for (const auto& [name, format] : formats) {
        for (const auto& prefix : {std::optional<std::string>(), std::optional<std::string>("0x"),
                                   std::optional<std::string>("1, ")}) {
            if (format == OutputFormat::CByteArray && prefix) continue;  // refused, see below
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

// Hex that another tool wrapped at an odd column reads back as `xxd -r -p` reads it, and a
// byte-order mark that an editor put first is skipped in every format.
TEST_F(CommandForms, ReverseReadsWrappedHexAndSkipsAByteOrderMark) {
    const auto folded = Bash("printf 48656C6C6F21 | fold -w 5 | $T -r");
    EXPECT_EQ(folded.exitCode, 0) << folded.standardError;
    EXPECT_EQ(folded.standardOutput, "Hello!");
    const auto odd = Run({"-r"}, "48656\nC6C6F\n2\n");
    EXPECT_EQ(odd.exitCode, 1);
    EXPECT_EQ(odd.standardError,
              "tarnwell-convert: line 3, column 1: odd number of hexadecimal digits.\n");
    EXPECT_EQ(odd.standardOutput, "Hello");

    const std::string mark = "\xEF\xBB\xBF";
    for (const auto& [format, text] : std::vector<std::pair<std::string, std::string>>{
             {"hex", "4869\r\n21\r\n"},
             {"dec", "72,105,33,"},
             {"c", "BYTE ByteArray[] = {72, 105, 33, };\r\n"}}) {
        test::WriteFile(dir / "marked.txt", mark + text);
        const auto result = Run({"-r", "-f", format, "-o", "back.bin", "marked.txt"});
        EXPECT_EQ(result.exitCode, 0) << format << ": " << result.standardError;
        EXPECT_EQ(test::ReadFile(dir / "back.bin"), "Hi!") << format;
    }
    const auto columns = Run({"-r", "-f", "dec"}, mark + "1,x");
    EXPECT_EQ(columns.standardError,
              "tarnwell-convert: line 1, column 3: expected a decimal digit, found \"x\".\n");
}

TEST_F(CommandForms, ReverseReadsWhatXxdWrites) {
    // Hexadecimal items, a length declared after the array, and an empty array.
    test::WriteFile(dir / "empty.bin", "");
    const auto result = Bash(
        "for f in data.bin empty.bin; do xxd -i $f > $f.h && $T -r -f c -o back $f.h && "
        "cmp $f back || exit 1; done");
    EXPECT_EQ(result.exitCode, 0) << result.standardError << result.standardOutput;
}

TEST_F(CommandForms, EveryFormReadsBack) {
    test::WriteFile(dir / "empty.bin", "");
    const auto result = Bash(
        "for form in c-array cpp rust python go csharp java js pascal c-string; do "
        "for f in data.bin empty.bin; do $T -f $form -o text $f && $T -r -f $form -o back text "
        "&& cmp $f back || { echo $form $f; exit 1; }; done; done");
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

// A prefix such as 0x would change what a compiler reads from the array, and one that begins
// with "}" could not be read back: the C format takes none, as in the window.
TEST_F(CommandForms, TheCArrayTakesNoPrefixEitherWay) {
    test::WriteFile(dir / "text.txt", "BYTE ByteArray[] = {}1, };\r\n");
    test::WriteFile(dir / "old.bin", "keep me");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-f", "c", "-p", "0x", "-o", "new.txt", "data.bin"},
          {"-r", "-f", "c", "-p", "}", "-o", "new.bin", "text.txt"},
          {"-r", "-f", "c", "-p", "0x", "-o", "old.bin", "text.txt"},
          {"-fc", "-p0x", "data.bin"}}) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.standardError.starts_with(
            "tarnwell-convert: -f c takes no prefix: a prefix such as 0x changes the values a "
            "compiler reads\nUsage: "))
            << result.standardError;
        EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "new.bin"));
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
    EXPECT_EQ(test::ReadFile(dir / "old.bin"), "keep me");
    // No prefix at all is what the window writes.
    const auto empty = Run({"-f", "c", "-p", "", "data.bin"});
    EXPECT_EQ(empty.exitCode, 0) << empty.standardError;
    EXPECT_EQ(empty.standardOutput, TextOf(bytes, {OutputFormat::CByteArray, false, ""}));
}

TEST_F(CommandForms, ReverseWritesWhereNoFileCanBeMadeAside) {
    const std::string text = TextOf(bytes, {OutputFormat::Hex, false, ""});
    test::WriteFile(dir / "hex.txt", text);
    // /proc takes no file without a name: the bytes go straight to the path.
    const auto direct = Bash("$T -r -o /proc/self/fd/1 hex.txt | cat > out.bin");
    EXPECT_EQ(direct.exitCode, 0) << direct.standardError;
    EXPECT_EQ(test::ReadFile(dir / "out.bin"), bytes);
    // The input itself reached that way is known for itself, and replaced whole.
    const auto onto = Bash("$T -r -o /proc/self/fd/3 hex.txt 3<>hex.txt");
    EXPECT_EQ(onto.exitCode, 0) << onto.standardError;
    EXPECT_TRUE(test::ReadFile(dir / "hex.txt") == bytes);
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

// A build step asks for the name before it converts, to name the header it makes after it:
// the same name the conversion declares, for files that need not exist yet.
TEST_F(CommandForms, PrintNameGivesTheNameTheConversionDeclares) {
    test::WriteFile(dir / "3d-logo.png", "\x01");
    auto result = Run({"--print-name", "-f", "c-string", "3d-logo.png", "sub/int", "-"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    EXPECT_EQ(result.standardOutput, "_3d_logo_png\nint_\ndata\n");
    EXPECT_NE(Run({"-f", "c-string", "3d-logo.png"}).standardOutput.find("_3d_logo_png[] ="),
              std::string::npos);
    result = Run({"--print-name", "-f", "rust", "-N", "logo", "a.png"});
    EXPECT_EQ(result.standardOutput, "logo\n");
    EXPECT_EQ(Bash("$T --print-name -f go x.bin >&-").exitCode, 1);
}

// -s and -l as xxd takes them, from a file (a seek) and from a pipe (read past), in a form
// that states the count first too, which reads a pipe whole before its text.
TEST_F(CommandForms, ARangeConvertsThoseBytesFromAFileOrAPipe) {
    struct Range {
        std::vector<std::string> options;
        std::size_t offset;
        std::size_t length;
    };
    const std::vector<Range> ranges = {
        {{"-s", "0", "-l", "0"}, 0, 0},
        {{"-s", "1"}, 1, 49999},
        {{"-s", "49999", "-l", "1"}, 49999, 1},
        {{"-s", "0x1000", "-l", "30000"}, 4096, 30000},
        {{"-l", "017"}, 0, 15},
        {{"-s", "50000"}, 50000, 0},
    };
    for (const OutputFormat format :
         {OutputFormat::Hex, OutputFormat::CString, OutputFormat::Cpp}) {
        ConversionOptions options{format, false, ""};
        options.name = "data";
        const std::string form(FormOf(format).option);
        for (const Range& range : ranges) {
            const std::string expected = TextOf(bytes.substr(range.offset, range.length), options);
            std::vector<std::string> arguments = {"-f", form};
            if (FormOf(format).DeclaresName()) arguments.insert(arguments.end(), {"-N", "data"});
            arguments.insert(arguments.end(), range.options.begin(), range.options.end());
            const std::string shown = form + " " + ::testing::PrintToString(range.options);

            std::vector<std::string> fromFile = arguments;
            fromFile.insert(fromFile.end(), {"-o", "out.txt", "data.bin"});
            const auto file = Run(fromFile);
            EXPECT_EQ(file.exitCode, 0) << shown << ": " << file.standardError;
            EXPECT_EQ(test::ReadFile(dir / "out.txt"), expected) << shown;

            const auto pipe = Run(arguments, bytes);
            EXPECT_EQ(pipe.exitCode, 0) << shown << ": " << pipe.standardError;
            EXPECT_EQ(pipe.standardOutput, expected) << shown;
        }
    }
}

// A file converted onto itself in place (it has another link) is read whole first; the text
// is of the range, and the room asked for is the range's text's.
TEST_F(CommandForms, ARangeOfAFileConvertedOntoItselfInPlace) {
    std::filesystem::create_hard_link(dir / "data.bin", dir / "link.bin");
    const auto result = Run(
        {"-f", "c-string", "-N", "data", "-s", "100", "-l", "4000", "-o", "data.bin", "data.bin"});
    EXPECT_EQ(result.exitCode, 0) << result.standardError;
    ConversionOptions options{OutputFormat::CString, false, ""};
    options.name = "data";
    EXPECT_EQ(test::ReadFile(dir / "link.bin"), TextOf(bytes.substr(100, 4000), options));
}

// A range past the end is no shorter text: it fails, names the input, its size and the
// range, and leaves the output as it was.
TEST_F(CommandForms, ARangePastTheEndIsAnError) {
    const std::string file = "\"" + (dir / "data.bin").string() + "\"";
    const struct {
        std::vector<std::string> arguments;
        bool piped;
        std::string message;
    } cases[] = {
        {{"-s", "50001", "data.bin"},
         false,
         "Cannot seek to offset 50001 of " + file + ". It holds 50000 bytes."},
        {{"-f", "c-array", "-s", "49000", "-l", "1001", "-o", "out.txt", "data.bin"},
         false,
         "Cannot read 1001 bytes from offset 49000 of " + file + ". It holds 50000 bytes."},
        {{"-f", "cpp", "-l", "50001", "-o", "new.txt", "data.bin"},
         false,
         "Cannot read 50001 bytes from offset 0 of " + file + ". It holds 50000 bytes."},
        {{"-f", "incbin", "-s", "50001", "-o", "out.txt", "data.bin"},
         false,
         "Cannot seek to offset 50001 of " + file + ". It holds 50000 bytes."},
        {{"-s", "60000", "-o", "out.txt"},
         true,
         "Cannot seek to offset 60000 of \"standard input\". It holds 50000 bytes."},
        {{"-f", "cpp", "-s", "10", "-l", "49991", "-o", "out.txt"},
         true,
         "Cannot read 49991 bytes from offset 10 of \"standard input\". It holds 50000 bytes."},
    };
    for (const auto& c : cases) {
        test::WriteFile(dir / "out.txt", "kept");
        const auto result = Run(c.arguments, c.piped ? bytes : "");
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(result.exitCode, 1) << shown;
        EXPECT_EQ(result.standardError, "tarnwell-convert: " + c.message + "\n") << shown;
        EXPECT_EQ(test::ReadFile(dir / "out.txt"), "kept") << shown;
        EXPECT_FALSE(std::filesystem::exists(dir / "new.txt")) << shown;
    }
    // The assembler reads files by their path: not a device or a pipe.
    const auto device = Run({"-f", "incbin", "/dev/null"});
    EXPECT_EQ(device.exitCode, 1);
    EXPECT_EQ(device.standardError,
              "tarnwell-convert: Cannot open file \"/dev/null\". The assembler reads a regular "
              "file, by its path.\n");
}

}  // namespace
}  // namespace tarnwell
