// Every source form through the language's own tools: the text tarnwell-convert writes for
// no bytes, one byte, the 256 byte values and 64 KiB of random bytes must compile (or parse)
// without a warning, and a small program must print exactly those bytes back. Each language
// builds its four cases in one program, as its compiler is slow to start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/random_bytes.h"
#include "support/temp_dir.h"

namespace tarnwell {
namespace {

using test::ProcessResult;
using test::RunProcess;

// The path is set when the test is compiled, so the run doesn't depend on the folder it is started
// from.
const std::string kProgram = TARNWELL_CONVERT_PATH;

// One input and the name it goes by. The name serves as the identifier, the file name, the Go
// package, the Java class and the Pascal unit, so a new case needs a name that all these languages
// accept and that is a keyword in none of them.
struct Case {
    std::string name;  // what the text declares
    std::string bytes;
};

// Built on the first call and kept until the program ends, so the references handed out stay
// valid. The order matters: the generated programs print the cases in it, and ExpectedListing
// joins them in it.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = [] {
        std::string all;
        // The counter is an int because a one-byte counter would wrap at 255 and the loop would
        // not end.
        for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
        // The empty case is here because several languages treat an array of no elements
        // specially. 0xA5 is above 0x7F, so a form or program that mixes up signed and unsigned
        // bytes shows it: as a signed byte it is -91.
        return std::vector<Case>{{"empty", ""},
                                 {"one", std::string(1, '\xA5')},
                                 {"every", all},
                                 {"noise", test::AsString(test::RandomBytes(64 << 10, 19))}};
    }();
    return cases;
}

std::string Hex(const std::string& bytes) {
    std::string text;
    // Two digits and the terminating null that snprintf writes.
    char pair[3];
    for (const char byte : bytes) {
        // Where char is signed, 0xA5 without the cast would widen to a negative int and print as
        // ffffffa5, which the three-byte buffer would cut to "ff" instead of "a5".
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(byte));
        text += pair;
    }
    return text;
}

// What the programs print: a line "NAME HEX" for each case, in order.
std::string ExpectedListing() {
    // The space after the name stands even where no bytes follow: the first line is "empty " and
    // the second "one a5". Each generated program must therefore print the space before it looks
    // at the bytes.
    std::string listing;
    for (const Case& c : Cases()) listing += c.name + " " + Hex(c.bytes) + "\n";
    return listing;
}

// GoogleTest makes a new fixture for each test, so each language works in a folder of its own and
// finds no files of another. The members are public because CheckCForm, a free function, uses them
// too.
class SourceForm : public ::testing::Test {
  public:
    // Writes each case's text in `form` to dir/PATTERN, "{}" standing for the case's name.
    void WriteForms(const std::string& form, const std::string& pattern) {
        // Each "{}" in the pattern is replaced, so "{}/{}.go" gives noise/noise.go. The replacing
        // loop ends because no case's name holds "{}" itself.
        for (const Case& c : Cases()) {
            std::string path = pattern;
            for (std::size_t at; (at = path.find("{}")) != std::string::npos;)
                path.replace(at, 2, c.name);
            // Needed where the pattern has a folder in it, as Go's does. For a flat pattern the
            // parent is the test folder, which exists already, and the call changes nothing.
            std::filesystem::create_directories((dir / path).parent_path());
            // The command names no input file: the case's bytes reach the program on its standard
            // input.
            const ProcessResult result = RunProcess(
                {kProgram, "-f", form, "-N", c.name, "-o", (dir / path).string()}, c.bytes);
            // A failed ASSERT leaves this function only. The test that called it goes on and
            // reports the tool's failures as well.
            ASSERT_EQ(result.exitCode, 0) << result.standardError;
            // The limit of 80 counts bytes and leaves out the newline, which Lines has removed.
            // Lines returns copies, so the loop doesn't depend on the text read from the file, a
            // temporary that may be gone by then.
            for (const std::string& line : Lines(test::ReadFile(dir / path)))
                EXPECT_LE(line.size(), 80u) << form << " " << c.name << ": " << line;
        }
    }

    // Runs a tool in the test folder; fails the test with its messages when it fails or
    // writes anything to standard error (a warning).
    std::string Tool(const std::vector<std::string>& arguments) {
        const ProcessResult result = RunProcess(arguments, "", dir.path());
        // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value. A
        // caller therefore carries on after a failed compile, and running the missing program then
        // adds a failure of its own.
        EXPECT_EQ(result.exitCode, 0) << arguments.front() << ":\n" << result.standardError;
        EXPECT_EQ(result.standardError, "") << arguments.front();
        // 127 is the status by which shells report a command they could not find.
        if (result.exitCode == 127)
            ADD_FAILURE() << arguments.front() << " is missing: install scripts/deps/languages.txt";
        return result.standardOutput;
    }

    // Splits at newlines without keeping them. A newline at the end adds no empty line, and a last
    // line without one is still returned: "a\nb" and "a\nb\n" both give "a" and "b".
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            // When no newline is left, end is npos and the count is huge; substr cuts it to what
            // remains, and the next line moves start to the end of the text.
            lines.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    }

    // One line of a program for each case, "{}" standing for the case's name.
    static std::string ForEachCase(const std::string& pattern) {
        // Only the exact pair "{}" is replaced, so braces with something between them stay as they
        // are. Program text that needs a literal "{}" must be joined on outside this call.
        std::string text;
        for (const Case& c : Cases()) {
            std::string line = pattern;
            for (std::size_t at; (at = line.find("{}")) != std::string::npos;)
                line.replace(at, 2, c.name);
            text += line + "\n";
        }
        return text;
    }

    test::TempDir dir;
};

const std::vector<std::string> kStrictC = {"-Wall", "-Wextra", "-pedantic", "-Werror"};

// The first list is taken by value, so joining onto a shared constant such as kStrictC leaves the
// constant unchanged.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A C form's headers compile alone as C99, and a program that includes them all prints the
// bytes back as C99 and as C++17. `allowed` lists the warnings the form may draw.
void CheckCForm(SourceForm& test, const std::string& form,
                const std::vector<std::string>& allowed = {}) {
    test.WriteForms(form, "{}.h");
    // For the case "one" the call reads show("one", one, one_len). The length comes from the
    // header's own constant, so a wrong count changes the listing even where the array is right.
    test::WriteFile(test.dir / "main.c",
                    "#include <stdio.h>\n" + SourceForm::ForEachCase("#include \"{}.h\"") +
                        "static void show(const char *name, const unsigned char *bytes,\n"
                        "                 unsigned int length) {\n"
                        "    unsigned int i;\n"
                        "    printf(\"%s \", name);\n"
                        "    for (i = 0; i < length; ++i) printf(\"%02x\", bytes[i]);\n"
                        "    printf(\"\\n\");\n"
                        "}\n"
                        "int main(void) {\n" +
                        SourceForm::ForEachCase("    show(\"{}\", {}, {}_len);") +
                        "    return 0;\n}\n");
    const std::vector<std::string> flags = Joined(kStrictC, allowed);
    // Without -x c, gcc would take a .h file as a header to precompile. Compiling each one alone
    // shows that it needs nothing included before it.
    for (const Case& c : Cases())
        test.Tool(Joined({"gcc", "-std=c99", "-x", "c", "-c", c.name + ".h", "-o", c.name + ".o"},
                         flags));
    test.Tool(Joined({"gcc", "-std=c99", "main.c", "-o", "c-check"}, flags));
    EXPECT_EQ(test.Tool({(test.dir / "c-check").string()}), ExpectedListing());
    // The same main.c, now as C++. The program has another name than the C one, so a failed build
    // here can't pass by running the C program again.
    test.Tool(Joined({"g++", "-std=c++17", "-x", "c++", "main.c", "-o", "cpp-check"}, flags));
    EXPECT_EQ(test.Tool({(test.dir / "cpp-check").string()}), ExpectedListing());
}

TEST_F(SourceForm, CArrayCompilesAsC99AndCpp17) { CheckCForm(*this, "c-array"); }

// ISO C promises literals of 4,095 characters only, so -pedantic warns about longer ones;
// GCC and Clang take any length.
TEST_F(SourceForm, CStringCompilesAsC99AndCpp17) {
    CheckCForm(*this, "c-string", {"-Wno-overlength-strings"});
}

// Clang's every warning on the C forms, plain and laid out. Two are left: every definition
// draws -Wmissing-variable-declarations unless its declaration comes first, as it does with
// the header of -f c-header included; and c-string's literals pass the 4,095 characters ISO C
// promises (-Woverlength-strings, as above).
TEST_F(SourceForm, CFormsAreCleanUnderClangsEveryWarning) {
    const std::vector<std::string> layouts = {"", "--size-and-end",
                                              "--size-and-end --nul --align 64"};
    for (const std::string form : {"c-array", "c-string"}) {
        for (const std::string& layout : layouts) {
            for (const Case& c : Cases()) {
                std::vector<std::string> convert = {kProgram, "-f", form, "-N", c.name};
                // Splits the layout at its spaces, and an empty layout adds nothing. "--nul
                // --align 64" gives pieces at 0 to 5, 6 to 13 and 14 to 16. The min turns npos
                // into the size on the last piece; otherwise end + 1 would wrap to 0 and the loop
                // would start over.
                for (std::size_t start = 0; start < layout.size();) {
                    const std::size_t end = std::min(layout.find(' ', start), layout.size());
                    convert.push_back(layout.substr(start, end - start));
                    start = end + 1;
                }
                const std::string source = c.name + ".c";
                // The header is made from the same name and bytes but without the layout's
                // options, so the one form of header has to agree with the source in each layout.
                for (const auto& [output, arguments] :
                     {std::pair{source, convert},
                      std::pair{c.name + ".h", std::vector<std::string>{kProgram, "-f", "c-header",
                                                                        "-N", c.name}}}) {
                    std::vector<std::string> run = arguments;
                    run.insert(run.end(), {"-o", (dir / output).string()});
                    const ProcessResult result = RunProcess(run, c.bytes);
                    ASSERT_EQ(result.exitCode, 0) << result.standardError;
                }
                // Tool's messages name only the program it ran; this adds which form, layout and
                // case failed.
                SCOPED_TRACE(form + " " + layout + " " + c.name);
                std::vector<std::string> flags = {"-std=c11", "-Weverything", "-Werror"};
                if (form == "c-string") flags.push_back("-Wno-overlength-strings");
                Tool(Joined(Joined({"clang"}, flags),
                            {"-Wno-missing-variable-declarations", "-c", source, "-o", "plain.o"}));
                // -include reads the header as if the source's first line included it. The
                // missing-declaration warning stays on here, so a definition that the header
                // leaves out fails the compile, as does one declared with another type.
                Tool(Joined(Joined({"clang"}, flags),
                            {"-include", c.name + ".h", "-c", source, "-o", "declared.o"}));
            }
        }
    }
}

TEST_F(SourceForm, CppCompilesAsCpp17) {
    WriteForms("cpp", "{}.hpp");
    // The length N is deduced from each array, and only a std::array of std::uint8_t matches the
    // parameter, so the form's type is checked too. Unlike a plain array, std::array may have
    // length 0, which the empty case needs.
    test::WriteFile(dir / "main.cpp",
                    "#include <cstdio>\n" + ForEachCase("#include \"{}.hpp\"") +
                        "template <std::size_t N>\n"
                        "void show(const char *name, const std::array<std::uint8_t, N> &bytes) {\n"
                        "    std::printf(\"%s \", name);\n"
                        "    for (std::uint8_t byte : bytes) std::printf(\"%02x\", byte);\n"
                        "    std::printf(\"\\n\");\n"
                        "}\n"
                        "int main() {\n" +
                        ForEachCase("    show(\"{}\", {});") + "}\n");
    // Shows that the header brings its own includes; in main.cpp, <cstdio> comes before it and
    // could hide a missing one.
    Tool(Joined({"g++", "-std=c++17", "-x", "c++", "-c", "noise.hpp", "-o", "noise.o"}, kStrictC));
    Tool(Joined({"g++", "-std=c++17", "main.cpp", "-o", "check"}, kStrictC));
    EXPECT_EQ(Tool({(dir / "check").string()}), ExpectedListing());
}

TEST_F(SourceForm, RustCompilesAsALibrary) {
    WriteForms("rust", "{}.rs");
    // In a library a public item that nothing uses draws no dead-code warning, so -D warnings can
    // hold for a file that only declares its bytes.
    for (const Case& c : Cases())
        Tool({"rustc", "--crate-type=lib", "-D", "warnings", "--out-dir", "lib", c.name + ".rs"});
    // "mod one;" makes rustc read one.rs beside main.rs, and the bytes are then one::one. The
    // slice parameter takes arrays of any length. The "{} " in show is Rust's own placeholder and
    // stays, as that text doesn't pass through ForEachCase.
    test::WriteFile(dir / "main.rs", ForEachCase("mod {};") +
                                         "fn show(name: &str, bytes: &[u8]) {\n"
                                         "    print!(\"{} \", name);\n"
                                         "    for byte in bytes {\n"
                                         "        print!(\"{:02x}\", byte);\n"
                                         "    }\n"
                                         "    println!();\n"
                                         "}\n"
                                         "fn main() {\n" +
                                         ForEachCase("    show(\"{}\", &{}::{});") + "}\n");
    Tool({"rustc", "-D", "warnings", "main.rs", "-o", "check"});
    EXPECT_EQ(Tool({(dir / "check").string()}), ExpectedListing());
}

TEST_F(SourceForm, PythonCompilesToBytes) {
    WriteForms("python", "{}.py");
    // Each file runs in a fresh dictionary, so a name left by an earlier case can't stand in for a
    // missing one. The type must be bytes itself: a bytearray would print the same digits but
    // fails the assertion.
    test::WriteFile(dir / "check.py",
                    "import sys\n"
                    "for name in sys.argv[1:]:\n"
                    "    with open(name + '.py') as source:\n"
                    "        code = compile(source.read(), name + '.py', 'exec')\n"
                    "    values = {}\n"
                    "    exec(code, values)\n"
                    "    assert type(values[name]) is bytes, type(values[name])\n"
                    "    print(name, values[name].hex())\n");
    // -W error turns warnings into exceptions, among them those compile() gives for a doubtful
    // escape in a literal, so they end the script with a failure.
    std::vector<std::string> command = {"python3", "-W", "error", "check.py"};
    for (const Case& c : Cases()) command.push_back(c.name);
    EXPECT_EQ(Tool(command), ExpectedListing());
}

TEST_F(SourceForm, GoVetsAndBuilds) {
    // Go takes a folder as one package, so each case needs its own. The module is named check,
    // which makes the import path of noise/noise.go "check/noise".
    WriteForms("go", "{}/{}.go");
    test::WriteFile(dir / "go.mod", "module check\n\ngo 1.19\n");
    test::WriteFile(dir / "main.go", "package main\n\nimport (\n\t\"fmt\"\n\n" +
                                         ForEachCase("\t\"check/{}\"") + ")\n\nfunc main() {\n" +
                                         ForEachCase("\tfmt.Printf(\"{} %x\\n\", {}.Bytes)") +
                                         "}\n");
    // No network and no cache outside the test folder.
    const std::vector<std::string> go = {"env",
                                         "GOCACHE=" + (dir / "cache").string(),
                                         "GOPATH=" + (dir / "gopath").string(),
                                         "GOFLAGS=-mod=mod",
                                         "GOTOOLCHAIN=local",
                                         "GOPROXY=off",
                                         "go"};
    // "./..." takes in the packages of the cases as well as main.
    Tool(Joined(go, {"vet", "./..."}));
    Tool(Joined(go, {"build", "-o", "check", "."}));
    EXPECT_EQ(Tool({(dir / "check").string()}), ExpectedListing());
}

TEST_F(SourceForm, CSharpCompilesAsALibrary) {
    WriteForms("csharp", "{}.cs");
    // All the cases go into one library, so their declarations must also stand side by side
    // without clashing.
    std::vector<std::string> library = {"mcs", "-target:library", "-warnaserror+",
                                        "-out:forms.dll"};
    for (const Case& c : Cases()) library.push_back(c.name + ".cs");
    Tool(library);
    test::WriteFile(dir / "main.cs",
                    "public static class Check\n{\n"
                    "    static void Show(string name, byte[] bytes)\n    {\n"
                    "        System.Console.Write(name + \" \");\n"
                    "        foreach (byte b in bytes) System.Console.Write(b.ToString(\"x2\"));\n"
                    "        System.Console.Write(\"\\n\");\n"
                    "    }\n"
                    "    public static void Main()\n    {\n" +
                        ForEachCase("        Show(\"{}\", {}.Bytes);") + "    }\n}\n");
    // The check is built against the library and not the sources, so it compiles only if the class
    // and its Bytes are public.
    Tool({"mcs", "-warnaserror+", "-r:forms.dll", "-out:check.exe", "main.cs"});
    EXPECT_EQ(Tool({"mono", "check.exe"}), ExpectedListing());
}

TEST_F(SourceForm, JavaCompiles) {
    // The 64 KiB case matters most here: a JVM method may hold at most 65,535 bytes of code, and a
    // plain array initializer spends several on each element, so one of that length would not
    // compile.
    WriteForms("java", "{}.java");
    // Java's byte is signed, but %02x adds 256 to a negative Byte: -91 prints as a5.
    test::WriteFile(dir / "Check.java",
                    "public final class Check {\n"
                    "    static void show(String name, byte[] bytes) {\n"
                    "        StringBuilder text = new StringBuilder(name + \" \");\n"
                    "        for (byte b : bytes) text.append(String.format(\"%02x\", b));\n"
                    "        System.out.print(text + \"\\n\");\n"
                    "    }\n"
                    "    public static void main(String[] arguments) {\n" +
                        ForEachCase("        show(\"{}\", {}.BYTES);") + "    }\n}\n");
    std::vector<std::string> javac = {"javac", "-Xlint:all", "-Werror",
                                      "-d",    "classes",    "Check.java"};
    for (const Case& c : Cases()) javac.push_back(c.name + ".java");
    Tool(javac);
    EXPECT_EQ(Tool({"java", "-cp", "classes", "Check"}), ExpectedListing());
}

TEST_F(SourceForm, JsChecksAsAModule) {
    WriteForms("js", "{}.mjs");
    // --check parses the file without running it, and the .mjs ending makes node read it as a
    // module.
    for (const Case& c : Cases()) Tool({"node", "--check", c.name + ".mjs"});
    test::WriteFile(dir / "check.mjs",
                    ForEachCase("import { {} } from './{}.mjs';") +
                        "function show(name, bytes) {\n"
                        "  if (!(bytes instanceof Uint8Array)) throw new Error(name);\n"
                        "  process.stdout.write(name + ' ' + Buffer.from(bytes).toString('hex') "
                        "+ '\\n');\n"
                        "}\n" +
                        ForEachCase("show('{}', {});"));
    EXPECT_EQ(Tool({"node", "check.mjs"}), ExpectedListing());
}

TEST_F(SourceForm, PascalCompilesAsUnits) {
    WriteForms("pascal", "{}.pas");
    // Built by hand because the names need commas between them but none after the last, which
    // ForEachCase can't give.
    std::string uses;
    for (const Case& c : Cases()) uses += (uses.empty() ? "" : ", ") + c.name;
    // An open array is indexed from 0 whatever the bounds of the array passed, and High of an
    // empty one is -1, so the loop is skipped for the empty case. HexStr gives capitals, hence
    // LowerCase.
    test::WriteFile(dir / "check.pas",
                    "program check;\n"
                    "uses " +
                        uses +
                        ";\n"
                        "procedure Show(const Name: String; const Bytes: array of Byte);\n"
                        "var I: LongInt;\n"
                        "begin\n"
                        "  Write(Name, ' ');\n"
                        "  for I := 0 to High(Bytes) do Write(LowerCase(HexStr(Bytes[I], 2)));\n"
                        "  Write(#10);\n"
                        "end;\n"
                        "begin\n" +
                        ForEachCase("  Show('{}', {}.Bytes);") + "end.\n");
    // -Sew: warnings are errors; -vw shows them; -FE: everything made stays in the folder.
    // Again in Delphi mode (-B: the units too), where a program may well be written.
    for (const char* mode : {"-Mfpc", "-Mdelphi"}) {
        const std::string output = Tool({"fpc", "-B", mode, "-Sew", "-vw", "-FE.", "check.pas"});
        // The compiler's messages come on standard output, where Tool's check of standard error
        // would not see a warning.
        EXPECT_EQ(output.find("Warning"), std::string::npos) << output;
        EXPECT_EQ(Tool({(dir / "check").string()}), ExpectedListing()) << mode;
    }
}

}  // namespace
}  // namespace tarnwell
