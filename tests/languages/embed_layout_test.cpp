// What the C forms declare with a range and a layout, and the assembler's source with its
// declarations header, through GCC and Clang: the program checks the alignment, the counts,
// the end pointer, the zero after the bytes and the section at run time, and prints the
// bytes, which must be those of the range.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ProcessResult;
using test::RunProcess;

const std::string kProgram = TARNWELL_CONVERT_PATH;

std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const char byte : bytes) {
        text += kDigits[static_cast<unsigned char>(byte) >> 4];
        text += kDigits[static_cast<unsigned char>(byte) & 15];
    }
    return text;
}

// 10,000 bytes: a range from 4,099 of 5,000 crosses a page and the c-string form's literals
// of 3,990 bytes.
const std::string& Data() {
    static const std::string data = test::AsString(test::RandomBytes(10000, 25));
    return data;
}

// A program of `sources` that prints the bytes of `data` as hexadecimal, after checking
// what the layout promises; the linker's __start_ and __stop_ symbols bound a section whose
// name is an identifier.
std::string Checker(std::uint32_t align, bool nul, bool section) {
    std::string text =
        "#include <stdint.h>\n"
        "#include <stdio.h>\n"
        "#include \"data.h\"\n";
    if (section)
        text += "extern const unsigned char __start_tarnwell_mine[], __stop_tarnwell_mine[];\n";
    text +=
        "int main(void) {\n"
        "    size_t i;\n"
        "    if ((uintptr_t)data % " +
        std::to_string(align) +
        " != 0) return 10;\n"
        "    if (data_size != data_len || data_end != data + data_size) return 11;\n";
    if (nul) text += "    if (data[data_size] != 0) return 12;\n";
    if (section)
        text +=
            "    if ((uintptr_t)data < (uintptr_t)__start_tarnwell_mine ||\n"
            "        (uintptr_t)data_end > (uintptr_t)__stop_tarnwell_mine)\n"
            "        return 13;\n";
    text +=
        "    for (i = 0; i < data_size; ++i) printf(\"%02x\", data[i]);\n"
        "    return 0;\n"
        "}\n";
    return text;
}

class EmbedLayout : public ::testing::Test {
  protected:
    void SetUp() override { test::WriteFile(dir / "data.bin", Data()); }

    void Convert(std::vector<std::string> options, const std::string& output) {
        options.insert(options.begin(), kProgram);
        options.insert(options.end(),
                       {"-N", "data", "-o", (dir / output).string(), (dir / "data.bin").string()});
        const ProcessResult result = RunProcess(options);
        ASSERT_EQ(result.exitCode, 0) << result.standardError;
    }

    // Runs a tool in the folder; a warning fails the test as an error does.
    std::string Tool(const std::vector<std::string>& arguments) {
        const ProcessResult result = RunProcess(arguments, "", dir.path());
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << ":\n"
                                      << result.standardError << result.standardOutput;
        EXPECT_EQ(result.standardError, "") << arguments.front();
        return result.standardOutput;
    }

    test::TempDir dir;
};

struct LayoutCase {
    std::vector<std::string> options;
    std::uint32_t align;  // checked; 1 where the options ask none
    bool nul;
    bool section;
    std::string bytes;  // the range's
};

std::vector<LayoutCase> LayoutCases() {
    const std::string& data = Data();
    return {
        {{"--align", "4096", "--section", "tarnwell_mine", "--nul", "-s", "4099", "-l", "5000"},
         4096,
         true,
         true,
         data.substr(4099, 5000)},
        {{"--align", "16", "-s", "0x2000"}, 16, false, false, data.substr(0x2000)},
        {{"--nul", "-l", "0"}, 1, true, false, ""},
        {{"--static", "-s", "10000"}, 1, false, false, ""},
    };
}

const std::vector<std::string> kStrict = {"-Wall", "-Wextra", "-Werror", "-O2"};

std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(EmbedLayout, CFormsHoldTheRangeAsLaidOut) {
    for (const std::string form : {"c-array", "c-string"}) {
        for (const LayoutCase& c : LayoutCases()) {
            const std::string shown = form + " " + ::testing::PrintToString(c.options);
            Convert(With({"-f", form, "--size-and-end"}, c.options), "data.h");
            test::WriteFile(dir / "main.c", Checker(c.align, c.nul, c.section));
            for (const std::string compiler : {"gcc", "clang"}) {
                Tool(With({compiler, "main.c", "-o", "check"}, kStrict));
                EXPECT_EQ(Tool({(dir / "check").string()}), Hex(c.bytes))
                    << compiler << " " << shown;
            }
        }
    }
}

// Each file that includes a static text has its own bytes under the same names: two of them
// link, where the external ones would clash.
TEST_F(EmbedLayout, StaticTextsLinkTwiceUnderOneName) {
    const std::string other =
        "#include \"data.h\"\n"
        "const unsigned char *other(void) { return data; }\n";
    const std::string main =
        "#include <string.h>\n"
        "#include \"data.h\"\n"
        "const unsigned char *other(void);\n"
        "int main(void) {\n"
        "    return other() != data && memcmp(other(), data, data_len) == 0 &&\n"
        "           data_end == data + data_size ? 0 : 1;\n"
        "}\n";
    test::WriteFile(dir / "other.c", other);
    test::WriteFile(dir / "main.c", main);
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"-f", "c-array", "--size-and-end"},
          std::vector<std::string>{"-f", "c-string", "--size-and-end"},
          std::vector<std::string>{"-f", "incbin"}}) {
        Convert(With(form, {"--static"}), "data.h");
        for (const std::string compiler : {"gcc", "clang"}) {
            Tool(With({compiler, "main.c", "other.c", "-o", "check"}, kStrict));
            Tool({(dir / "check").string()});
        }
        // Without --static the two definitions clash.
        Convert(form, "data.h");
        const ProcessResult clash =
            RunProcess(With({"gcc", "main.c", "other.c", "-o", "clash"}, kStrict), "", dir.path());
        EXPECT_NE(clash.exitCode, 0) << ::testing::PrintToString(form);
    }
}

// The assembler's source and its header, compiled apart by GCC and Clang, and included from
// C++ too: the header's names are C's.
TEST_F(EmbedLayout, IncbinSourceHoldsTheRangeAsLaidOut) {
    for (const LayoutCase& c : LayoutCases()) {
        if (std::find(c.options.begin(), c.options.end(), "--static") != c.options.end())
            continue;  // one file includes it, as above
        const std::string shown = ::testing::PrintToString(c.options);
        Convert(With({"-f", "incbin"}, c.options), "data.c");
        Convert({"-f", "c-header"}, "data.h");
        test::WriteFile(dir / "main.c", Checker(c.align, c.nul, c.section));
        for (const auto& [compiler, mainCompiler] :
             {std::pair{"gcc", "gcc"}, std::pair{"clang", "clang"}, std::pair{"gcc", "g++"}}) {
            Tool(With({compiler, "-c", "data.c", "-o", "data.o"}, kStrict));
            Tool(With({mainCompiler, "-x", mainCompiler == std::string("g++") ? "c++" : "c",
                       "main.c", "-x", "none", "data.o", "-o", "check"},
                      kStrict));
            EXPECT_EQ(Tool({(dir / "check").string()}), Hex(c.bytes)) << compiler << " " << shown;
        }
    }
}

// The path is the assembler's to read: quotes, backslashes and a trigraph's ?? in it, and
// it is absolute, so the source compiles from any folder.
TEST_F(EmbedLayout, IncbinSourceQuotesItsAbsolutePath) {
    const std::filesystem::path odd = dir / "a \"b\" \\c?\?=.bin";
    test::WriteFile(odd, "odd bytes");
    const ProcessResult result = RunProcess({kProgram, "-f", "incbin", "-N", "data", "-o",
                                             (dir / "data.c").string(), odd.filename().string()},
                                            "", dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.standardError;
    Convert({"-f", "c-header"}, "data.h");
    std::filesystem::create_directory(dir / "elsewhere");
    test::WriteFile(dir / "main.c", Checker(1, false, false));
    for (const std::string compiler : {"gcc", "clang"}) {
        const ProcessResult compiled =
            RunProcess(With({compiler, "-I..", "../main.c", "../data.c", "-o", "check"}, kStrict),
                       "", dir / "elsewhere");
        ASSERT_EQ(compiled.exitCode, 0) << compiled.standardError;
        EXPECT_EQ(Tool({(dir / "elsewhere" / "check").string()}), Hex("odd bytes")) << compiler;
    }
}

// Each object format's spelling, through Clang's assemblers for the three: the names are the
// C symbols (with the target's prefix), global unless static, and the bytes and their zero
// stand in the section asked for.
TEST_F(EmbedLayout, IncbinSourceSpellsEachObjectFormat) {
    test::WriteFile(dir / "small.bin", "Hello, object!");
    const struct {
        std::string target, objectFormat, prefix, section;
    } cases[] = {
        {"x86_64-linux-gnu", "elf", "", ".mine"},
        {"aarch64-linux-gnu", "elf", "", ".mine"},
        {"x86_64-w64-windows-gnu", "coff", "", ".mine"},
        {"i686-w64-windows-gnu", "coff", "_", ".mine"},
        {"x86_64-apple-macos11", "macho", "_", "__DATA,__mine"},
        {"arm64-apple-macos11", "macho", "_", "__DATA,__mine"},
    };
    for (const auto& c : cases) {
        for (const bool internal : {false, true}) {
            std::vector<std::string> convert = {
                kProgram,    "-f",      "incbin", "-N", "data",   "--object-format", c.objectFormat,
                "--section", c.section, "--nul",  "-o", "data.c", "small.bin"};
            if (internal) convert.push_back("--static");
            const ProcessResult converted = RunProcess(convert, "", dir.path());
            ASSERT_EQ(converted.exitCode, 0) << converted.standardError;
            const std::string shown = c.target + (internal ? " static" : "");
            Tool(
                {"clang", "-target", c.target, "-Wall", "-Werror", "-c", "data.c", "-o", "data.o"});
            // llvm-nm -P: "NAME KIND ...", a capital KIND for a global symbol.
            std::map<std::string, char> kinds;
            std::istringstream lines(Tool({"llvm-nm", "-P", "data.o"}));
            for (std::string name, kind, rest; lines >> name >> kind && std::getline(lines, rest);)
                kinds[name] = kind.front();
            for (const std::string suffix : {"", "_len", "_size", "_end"}) {
                const std::string name = c.prefix + "data" + suffix;
                ASSERT_EQ(kinds.count(name), 1u) << shown << ": no " << name;
                EXPECT_EQ(std::isupper(static_cast<unsigned char>(kinds[name])) != 0, !internal)
                    << shown << ": " << name << " is " << kinds[name];
            }
            const std::string section = c.section.substr(
                c.section.find(',') == std::string::npos ? 0 : c.section.find(',') + 1);
            EXPECT_NE(Tool({"llvm-objdump", "-s", "-j", section, "data.o"}).find("Hello, object!."),
                      std::string::npos)
                << shown;
        }
    }
}

}  // namespace
}  // namespace tarnwell
