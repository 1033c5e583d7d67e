// The table of foreign texts (support/foreign_texts.h) through each language's own tool: every
// row that names its array is put in a small program that prints the array's bytes, and they
// must be the row's. The reader's tests hold it to those bytes, so the two together hold the
// reader to the language.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/forms/source_syntax.h"
#include "support/foreign_texts.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ForeignText;
using test::ProcessResult;

// What the programs print before the bytes: the text itself may print too.
constexpr char kMark[] = "BYTES:";

std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[3];
    for (const char byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        text += pair;
    }
    return text;
}

std::string WithName(std::string pattern, const std::string& name) {
    for (std::size_t at; (at = pattern.find("{}")) != std::string::npos;)
        pattern.replace(at, 2, name);
    return pattern;
}

// How one language takes a row: the program around its text, "{}" standing for the array's
// name in what follows it, the file it is written to, and the commands that build and run it
// in the test folder (the last one prints).
struct Harness {
    std::vector<const SourceSyntax*> syntaxes;
    std::string before;
    std::string after;
    std::string file;
    std::vector<std::vector<std::string>> commands;
};

class ForeignTextsRun : public ::testing::Test {
  protected:
    // Runs every row of the harness's languages that names its array.
    void RunRows(const Harness& harness) {
        int rows = 0;
        for (const ForeignText& row : test::ForeignTexts()) {
            if (row.run.empty()) continue;
            if (std::find(harness.syntaxes.begin(), harness.syntaxes.end(), row.syntax) ==
                harness.syntaxes.end())
                continue;
            SCOPED_TRACE(::testing::PrintToString(row.text));
            ++rows;
            test::WriteFile(dir / harness.file,
                            harness.before + row.text + "\n" + WithName(harness.after, row.run));
            std::string printed;
            for (const auto& command : harness.commands) {
                const ProcessResult result = test::RunProcess(command, "", dir.path());
                ASSERT_EQ(result.exitCode, 0) << command.front() << ":\n" << result.standardError;
                printed = result.standardOutput;
            }
            const std::size_t mark = printed.rfind(kMark);
            ASSERT_NE(mark, std::string::npos) << printed;
            EXPECT_EQ(printed.substr(mark + sizeof kMark - 1), Hex(row.languageBytes));
        }
        EXPECT_GT(rows, 0);
    }

    test::TempDir dir;
};

TEST_F(ForeignTextsRun, C) {
    RunRows({{&kCSyntax, &kCArraySyntax, &kCStringSyntax},
             "",
             "#include <stdio.h>\n"
             "int main(void) {\n"
             "    const unsigned char *bytes = (const unsigned char *)&{};\n"
             "    printf(\"BYTES:\");\n"
             "    for (size_t i = 0; i < sizeof {}; ++i) printf(\"%02x\", bytes[i]);\n"
             "    return 0;\n"
             "}\n",
             "row.c",
             {{"gcc", "-w", "-o", "row", "row.c"}, {(dir / "row").string()}}});
}

TEST_F(ForeignTextsRun, Cpp) {
    RunRows({{&kCppSyntax},
             "",
             "#include <cstdio>\n"
             "int main() {\n"
             "    const auto* bytes = reinterpret_cast<const unsigned char*>(&{});\n"
             "    std::printf(\"BYTES:\");\n"
             "    for (std::size_t i = 0; i < sizeof {}; ++i) std::printf(\"%02x\", bytes[i]);\n"
             "}\n",
             "row.cpp",
             {{"g++", "-std=c++20", "-w", "-o", "row", "row.cpp"}, {(dir / "row").string()}}});
}

TEST_F(ForeignTextsRun, Python) {
    RunRows({{&kPythonSyntax},
             "",
             "import sys\nsys.stdout.write(\"BYTES:\" + bytes({}).hex())\n",
             "row.py",
             {{"python3", "row.py"}}});
}

TEST_F(ForeignTextsRun, JavaScript) {
    RunRows(
        {{&kJsSyntax},
         "",
         "const shown = {};\n"
         "process.stdout.write('BYTES:' +\n"
         "    Buffer.from(shown.buffer, shown.byteOffset, shown.byteLength).toString('hex'));\n",
         "row.js",
         {{"node", "row.js"}}});
}

TEST_F(ForeignTextsRun, Go) {
    const std::vector<std::string> go = {"env",
                                         "GOCACHE=" + (dir / "cache").string(),
                                         "GOPATH=" + (dir / "gopath").string(),
                                         "GOTOOLCHAIN=local",
                                         "GOPROXY=off",
                                         "go",
                                         "run",
                                         "row.go"};
    RunRows({{&kGoSyntax},
             "package main\n\nimport \"fmt\"\n\n",
             "\nfunc main() { fmt.Printf(\"BYTES:%x\", {}[:]) }\n",
             "row.go",
             {go}});
}

TEST_F(ForeignTextsRun, Java) {
    // The source launcher runs the first class of the file.
    RunRows({{&kJavaSyntax},
             "public class Main {\n"
             "    public static void main(String[] args) {\n"
             "        Show.bytes();\n"
             "    }\n"
             "}\n",
             "class Show {\n"
             "    static void bytes() {\n"
             "        System.out.print(\"BYTES:\");\n"
             "        for (byte b : {}) System.out.printf(\"%02x\", b);\n"
             "    }\n"
             "}\n",
             "Main.java",
             {{"java", "Main.java"}}});
}

TEST_F(ForeignTextsRun, Rust) {
    RunRows({{&kRustSyntax},
             "",
             "fn main() {\n"
             "    let bytes: &[u8] = &{};\n"
             "    print!(\"BYTES:\");\n"
             "    for b in bytes {\n"
             "        print!(\"{:02x}\", b);\n"
             "    }\n"
             "}\n",
             "row.rs",
             {{"rustc", "-A", "warnings", "-o", "row", "row.rs"}, {(dir / "row").string()}}});
}

TEST_F(ForeignTextsRun, Pascal) {
    RunRows({{&kPascalSyntax},
             "program row;\n",
             "const Digits = '0123456789abcdef';\n"
             "var i: Integer;\n"
             "begin\n"
             "  Write('BYTES:');\n"
             "  for i := 0 to High({}) do\n"
             "    Write(Digits[{}[i] shr 4 + 1], Digits[{}[i] and 15 + 1]);\n"
             "end.\n",
             "row.pas",
             {{"fpc", "-v0", "row.pas"}, {(dir / "row").string()}}});
}

}  // namespace
}  // namespace tarnwell
