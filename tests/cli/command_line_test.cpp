/*
 * Hands argument lists, without the program's name in front, to ParseCommandLine and checks either
 * the CommandLine that comes back or the UsageError that is thrown. The larger tests walk tables:
 * one of accepted spellings with the fields they must yield, one of refused lines, and one pairing
 * refused lines with their exact message. The smaller tests take up one group of options each:
 * names, ranges and layout, several inputs, reversing, no-clobber, help. The tests share no
 * fixture, so what could pass from one parse to the next is getopt's own state, and one test
 * checks that it does not.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace tarnwell::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, AcceptsEveryFormOfTheOptions) {
    // One accepted command line with the fields it must produce. In the two optional fields {}
    // means the option leaves no value, while "" means an empty value was given, and the rows
    // depend on that difference: a line without -p expects {}, but `-p ""` and `--prefix=` expect
    // "".
    struct Case {
        Args arguments;
        OutputFormat format;
        std::optional<std::string> prefix;
        std::optional<std::string> output;
        bool defaultOutput;
        std::string input;
    };
    // Rows without -f expect Hex, the default. The row with -f c and an empty prefix must pass
    // although -f c with 0x is refused below, so the parser has to look at the prefix's text and
    // not merely at whether -p was given. `-p -x` shows that an option's argument may itself begin
    // with a dash. `-o -` leaves no output path, but `-o ./-` keeps one, which is how a file
    // really called - can be written.
    const std::vector<Case> cases = {
        {{"in.bin"}, OutputFormat::Hex, {}, {}, false, "in.bin"},
        {{"-f", "dec", "in.bin"}, OutputFormat::Dec, {}, {}, false, "in.bin"},
        {{"-fc", "in.bin"}, OutputFormat::CByteArray, {}, {}, false, "in.bin"},
        {{"--format=hex", "in.bin"}, OutputFormat::Hex, {}, {}, false, "in.bin"},
        {{"--format", "dec", "-p", "0x", "in.bin"}, OutputFormat::Dec, "0x", {}, false, "in.bin"},
        {{"-f", "c", "-p", "", "in.bin"}, OutputFormat::CByteArray, "", {}, false, "in.bin"},
        {{"-n", "-o", "o.txt", "in.bin"}, OutputFormat::Hex, {}, "o.txt", false, "in.bin"},
        {{"-p", "", "in.bin"}, OutputFormat::Hex, "", {}, false, "in.bin"},
        {{"--prefix=", "in.bin"}, OutputFormat::Hex, "", {}, false, "in.bin"},
        {{"-p", "-x", "in.bin"}, OutputFormat::Hex, "-x", {}, false, "in.bin"},
        {{"in.bin", "-o", "out.txt"}, OutputFormat::Hex, {}, "out.txt", false, "in.bin"},
        {{"--output=o.txt", "in.bin"}, OutputFormat::Hex, {}, "o.txt", false, "in.bin"},
        {{"-O", "in.bin"}, OutputFormat::Hex, {}, {}, true, "in.bin"},
        {{"-"}, OutputFormat::Hex, {}, {}, false, "-"},
        // An empty output path is the file job's to refuse, as it refuses an empty input.
        {{"-o", "", "in.bin"}, OutputFormat::Hex, {}, "", false, "in.bin"},
        {{"--", "-weird-name"}, OutputFormat::Hex, {}, {}, false, "-weird-name"},
        // What getopt_long adds: shortened long options, bundled short ones, options after
        // the input, standard input when no input is named, "-o -" for standard output.
        {{"--form=dec", "in.bin"}, OutputFormat::Dec, {}, {}, false, "in.bin"},
        {{"--fo", "dec", "--pre=&H", "--out", "o.txt", "in.bin"},
         OutputFormat::Dec,
         "&H",
         "o.txt",
         false,
         "in.bin"},
        {{"-Of", "dec", "in.bin"}, OutputFormat::Dec, {}, {}, true, "in.bin"},
        {{"-Ofdec", "in.bin"}, OutputFormat::Dec, {}, {}, true, "in.bin"},
        {{"in.bin", "-f", "dec", "--default"}, OutputFormat::Dec, {}, {}, true, "in.bin"},
        {{}, OutputFormat::Hex, {}, {}, false, "-"},
        {{"-f", "dec"}, OutputFormat::Dec, {}, {}, false, "-"},
        {{"-o", "-", "in.bin"}, OutputFormat::Hex, {}, {}, false, "in.bin"},
        {{"-o-"}, OutputFormat::Hex, {}, {}, false, "-"},
        {{"-o", "./-"}, OutputFormat::Hex, {}, "./-", false, "-"},
    };
    // The input is compared as a whole list of one, so a stray second input or a missing one fails
    // too. The arguments are printed with each check because the rows have no names of their own,
    // and a failure would otherwise not show which row it came from.
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(command.format, c.format) << shown;
        EXPECT_EQ(command.prefix, c.prefix) << shown;
        EXPECT_EQ(command.outputPath, c.output) << shown;
        EXPECT_EQ(command.outputToDefaultName, c.defaultOutput) << shown;
        EXPECT_EQ(command.inputPaths, Args{c.input}) << shown;
        EXPECT_FALSE(command.reverse) << shown;
    }
}

// Checks the type of the exception alone; the wording is left to the next test. A new rule about
// options that clash can be added here without fixing its message.
TEST(ParseCommandLine, RejectsWhatDoesNotFitTheUsage) {
    // `-Ofoo` is not a long option with one dash: -O takes no argument, so the rest is read as -f
    // with the argument oo, which is no format. By the same reading `-Ofdec` is accepted above. -O
    // by itself is refused because it has no input to take a file name from, whereas an empty
    // command line falls back to standard input.
    const std::vector<Args> cases = {
        {"-f", "bin", "in.bin"},
        {"-f"},
        {"-o", "x.txt", "-O", "in.bin"},
        {"a.bin", "b.bin"},
        {"--colour", "in.bin"},
        {"-x", "in.bin"},
        {"-Ofoo", "in.bin"},
        {"-O"},
        {"-f", "c", "-p", "0x", "in.bin"},
    };
    // The test for an empty list guards front(), which is undefined on an empty vector, should a
    // row with no arguments be added.
    for (const auto& arguments : cases)
        EXPECT_THROW(ParseCommandLine(arguments), UsageError)
            << (arguments.empty() ? "(none)" : arguments.front());
}

// The faults getopt finds carry its own words; the rest carry ours.
TEST(ParseCommandLine, SaysWhatDoesNotFit) {
    // The messages are compared whole, so rewording one in the parser means changing its row here.
    // `-o -` with -O must still be refused although `-o -` leaves no output path, so the clash
    // cannot be found from that field alone. Proposed names drop the folder: a/logo.png and
    // b/logo.png both give Hex_logo.txt. Hex and C names drop the extension as well, so logo.png
    // meets logo.jpg, while the go form keeps it, as logo_png.go. The escape byte 0x1b must be
    // shown as octal 033 in shell quoting, never raw on the terminal. 99999999999999999999 is more
    // than 64 bits can hold and must be refused, not wrapped.
    const std::vector<std::pair<Args, std::string>> cases = {
        {{"--colour", "in.bin"}, "unrecognized option '--colour'"},
        {{"-x", "in.bin"}, "invalid option -- 'x'"},
        {{"-f"}, "option requires an argument -- 'f'"},
        {{"--format"}, "option '--format' requires an argument"},
        {{"--reverse=yes"}, "option '--reverse' doesn't allow an argument"},
        {{"-f", "oct"},
         "unknown format 'oct' (expected hex, dec, c, c-array, cpp, rust, python, go, csharp, "
         "java, js, pascal, c-string, incbin or c-header)"},
        {{"-o", "x.txt", "-O", "in.bin"}, "-o and -O cannot be used together"},
        {{"-o", "-", "-O", "in.bin"}, "-o and -O cannot be used together"},
        {{"-r", "-O", "in.txt"}, "-r and -O cannot be used together: bytes have no proposed name"},
        {{"a.bin", "b.bin"}, "several inputs need -O: one output cannot take several texts"},
        {{"-o", "x.txt", "a.bin", "b.bin"},
         "several inputs need -O: one output cannot take several texts"},
        {{"-r", "a.txt", "b.txt"}, "several inputs need -O: one output cannot take several texts"},
        // Two inputs with one proposed name, found before anything is written.
        {{"-O", "x.bin", "a/logo.png", "b/logo.png"},
         "'a/logo.png' and 'b/logo.png' would both be written to 'Hex_logo.txt'"},
        {{"-f", "c", "-O", "logo.png", "logo.jpg"},
         "'logo.png' and 'logo.jpg' would both be written to 'C_ByteArray_logo.txt'"},
        {{"-O", "-", "-"}, "'-' and '-' would both be written to 'Hex_-.txt'"},
        {{"-O", "a\x1b[2J.png", "a\x1b[2J.jpg"},
         "'a'$'\\033''[2J.png' and 'a'$'\\033''[2J.jpg' would both be written to "
         "'Hex_a'$'\\033''[2J.txt'"},
        {{"-O"}, "-O needs at least one INPUT"},
        {{"-f", "c", "-p", "0x", "in.bin"},
         "-f c takes no prefix: a prefix such as 0x changes the values a compiler reads"},
        {{"-r", "--form=c", "--prefix=&H", "in.txt"},
         "-f c takes no prefix: a prefix such as 0x changes the values a compiler reads"},
        // Source forms: a name of the language, and no prefix.
        {{"-f", "rust", "-N", "fn"},
         "'fn' is no name the rust form can declare: it needs an ASCII identifier that is not "
         "a reserved word"},
        {{"--name=2d", "-f", "c-array"},
         "'2d' is no name the c-array form can declare: it needs an ASCII identifier that is "
         "not a reserved word"},
        {{"-f", "pascal", "-N", "BEGIN"},
         "'BEGIN' is no name the pascal form can declare: it needs an ASCII identifier that is "
         "not a reserved word"},
        {{"-f", "pascal", "-N", std::string(128, 'a')},
         "'" + std::string(128, 'a') +
             "' is no name the pascal form can declare: it needs an ASCII identifier of at most "
             "127 characters that is not a reserved word"},
        {{"-f", "java", "-N", "my-class"},
         "'my-class' is no name the java form can declare: it needs an ASCII identifier that "
         "is not a reserved word"},
        {{"-N", "logo"}, "-N cannot be used with -f hex: it declares no name"},
        {{"-f", "go", "-p", "0x"}, "-p cannot be used with -f go: its items are the language's"},
        {{"-f", "go", "-O", "a/logo.png", "b/logo.png"},
         "'a/logo.png' and 'b/logo.png' would both be written to 'logo_png.go'"},
        {{"-f", "js", "-N", "x", "-O", "a.png", "b.png"},
         "'a.png' and 'b.png' would both be written to 'x.js'"},
        {{"--print-name", "logo.png"}, "--print-name needs a FORM: -f hex declares no name"},
        {{"--print-name", "-f", "c-string", "-o", "x.h", "logo.png"},
         "--print-name converts nothing: it takes no -r, -o or -O"},
        {{"-f", "rust", "-O", "-", "data"}, "'-' and 'data' would both be written to 'data.rs'"},
        // A range of the bytes, and the layout of what the C forms declare.
        {{"-s", "-4", "in.bin"},
         "-s takes a number of bytes (as 4096, 0x1000 or 010000), not '-4'"},
        {{"-l", "12k", "in.bin"},
         "-l takes a number of bytes (as 4096, 0x1000 or 010000), not '12k'"},
        {{"-l", "99999999999999999999", "in.bin"},
         "-l takes a number of bytes (as 4096, 0x1000 or 010000), not '99999999999999999999'"},
        {{"-r", "-s", "4", "in.txt"},
         "-s and -l cannot be used with -r: they choose the bytes to convert, and -r reads text"},
        {{"-r", "-f", "c-array", "--nul", "in.txt"},
         "--nul cannot be used with -r: it lays out the text written"},
        {{"-f", "cpp", "--align", "16", "in.bin"},
         "--align cannot be used with -f cpp: only c-array or c-string lay out what they "
         "declare"},
        {{"--static", "in.bin"},
         "--static cannot be used with -f hex: only c-array or c-string lay out what they "
         "declare"},
        {{"-f", "c-array", "--align", "3", "in.bin"},
         "--align takes a power of two from 1 to 4096, not '3'"},
        {{"-f", "c-array", "--align", "8192", "in.bin"},
         "--align takes a power of two from 1 to 4096, not '8192'"},
        {{"-f", "c-array", "--align", "0", "in.bin"},
         "--align takes a power of two from 1 to 4096, not '0'"},
        {{"-f", "c-string", "--section", ".data\"x", "in.bin"},
         "'.data\"x' is no section name: letters, digits, _, . and $ (on Mach-O, "
         "segment,section)"},
        {{"-f", "c-string", "--section", "a,b,c", "in.bin"},
         "'a,b,c' is no section name: letters, digits, _, . and $ (on Mach-O, segment,section)"},
        // The forms made from the input's path.
        {{"-f", "incbin"}, "-f incbin needs an INPUT file: the assembler reads it by its path"},
        {{"-f", "incbin", "-r", "in.bin"},
         "-r cannot be used with -f incbin: its text names no bytes to read back"},
        {{"-f", "incbin", "-O", "in.bin"}, "-O cannot be used with -f incbin: give -o OUTPUT"},
        {{"-f", "incbin", "-p", "0x", "in.bin"},
         "-p cannot be used with -f incbin: its items are the language's"},
        {{"-f", "incbin", "-N", "int", "in.bin"},
         "'int' is no name the incbin form can declare: it needs an ASCII identifier that is "
         "not a reserved word"},
        {{"-f", "c-array", "--object-format", "elf", "in.bin"},
         "--object-format needs -f incbin: only its text is the assembler's"},
        {{"-f", "incbin", "--object-format", "pe", "in.bin"},
         "unknown object format 'pe' (expected elf, coff or macho)"},
        {{"-f", "c-header", "--static", "in.bin"},
         "--static cannot be used with -f c-header: it declares what another source defines"},
        {{"-f", "c-header", "-l", "3", "in.bin"},
         "-s or -l cannot be used with -f c-header: it declares what another source defines"},
    };
    for (const auto& [arguments, message] : cases) {
        // The call is in a try block instead of EXPECT_THROW because the message has to be read
        // from the caught error. The line after the call is reached only if nothing was thrown;
        // ADD_FAILURE records that and lets the remaining rows run.
        try {
            ParseCommandLine(arguments);
            ADD_FAILURE() << "accepted " << ::testing::PrintToString(arguments);
        } catch (const UsageError& error) {
#ifdef _WIN32
            // getopt's own messages are MinGW's words on Windows; ours are the same everywhere.
            if (message.starts_with("unrecognized option") ||
                message.starts_with("invalid option") || message.starts_with("option ")) {
                // On Windows it is enough that getopt's faults carry some text. The `continue`
                // skips the exact comparison below, which the parser's own messages still go
                // through.
                EXPECT_FALSE(std::string(error.what()).empty());
                continue;
            }
#endif
            EXPECT_EQ(std::string(error.what()), message) << ::testing::PrintToString(arguments);
        }
    }
}

TEST(ParseCommandLine, TakesEveryFormAndItsName) {
    const CommandLine command = ParseCommandLine({"-f", "csharp", "--name", "Logo", "in.png"});
    EXPECT_EQ(command.format, OutputFormat::CSharp);
    EXPECT_EQ(command.name, "Logo");
    // A name is checked against the language of the chosen form, so one that is good in one form
    // may be refused in another, as fn is for rust. logo_png is an identifier and no reserved word
    // in any of these nine, and each must take it.
    for (const char* form :
         {"c-array", "cpp", "rust", "python", "go", "csharp", "java", "js", "pascal"})
        EXPECT_NO_THROW(ParseCommandLine({"-f", form, "-N", "logo_png", "in.png"})) << form;
}

TEST(ParseCommandLine, TakesARangeAndALayout) {
    // With none of the range or layout options given, the result must say so itself: the whole
    // input, the default layout and no path form.
    const CommandLine none = ParseCommandLine({"-f", "c-array", "in.bin"});
    EXPECT_TRUE(none.range.IsWhole());
    EXPECT_TRUE(none.layout.IsDefault());
    EXPECT_EQ(none.pathForm, PathForm::None);

    // Numbers as xxd reads them: decimal, 0x hexadecimal, 0 octal.
    const CommandLine all = ParseCommandLine({"-f", "c-string", "-s", "0x10", "--len=010",
                                              "--align", "4096", "--section", "__DATA,__mine",
                                              "--nul", "--size-and-end", "--static", "in.bin"});
    // 0x10 is 1 × 16 = 16, and the leading zero makes 010 octal, 1 × 8 = 8. Reading the length as
    // decimal would give 10 and fail the next check.
    EXPECT_EQ(all.range.offset, 16u);
    EXPECT_EQ(all.range.length, 8u);
    // 4096 is the largest alignment accepted; 8192 is refused in the table above.
    EXPECT_EQ(all.layout.align, 4096u);
    // One comma is allowed, between segment and section, and the text is kept as typed. Two
    // commas, as in a,b,c, are refused.
    EXPECT_EQ(all.layout.section, "__DATA,__mine");
    EXPECT_TRUE(all.layout.nul && all.layout.sizeAndEnd && all.layout.internal);
    // A range applies to each input of -O; an empty one is a range too.
    const CommandLine each = ParseCommandLine({"-O", "-s", "7", "-l", "0", "a.bin", "b.bin"});
    EXPECT_EQ(each.range.offset, 7u);
    EXPECT_EQ(each.range.length, 0u);

    const CommandLine incbin = ParseCommandLine(
        {"-f", "incbin", "--object-format", "macho", "--align", "16", "-o", "d.c", "d.bin"});
    EXPECT_EQ(incbin.pathForm, PathForm::Incbin);
    EXPECT_EQ(incbin.objectFormat, ObjectFormat::MachO);
    // No -N was given, so the name comes from the input's path, with the dot turned into an
    // underscore to make an identifier.
    EXPECT_EQ(DeclaredName(incbin, "d.bin"), "d_bin");
    // A later -f takes the place of the path form.
    EXPECT_EQ(ParseCommandLine({"-f", "c-header", "-f", "hex"}).pathForm, PathForm::None);
    // c-header accepts a line without an input and falls back to "-", here with a name given by
    // -N. incbin refuses the same omission, since the assembler needs a path it can open.
    EXPECT_EQ(ParseCommandLine({"-f", "c-header", "-N", "logo"}).inputPaths, Args{"-"});
}

TEST(ParseCommandLine, TakesSeveralInputsWithDefaultOutputInOrder) {
    // -O stands between the inputs, and "--" ends the options, so -b.png is taken as a file and
    // not as -b with an argument.
    const CommandLine command = ParseCommandLine({"a.png", "-O", "--", "-b.png", "c/d.png"});
    EXPECT_TRUE(command.outputToDefaultName);
    // The parentheses around Args are needed: the preprocessor does not treat braces as grouping,
    // so the commas inside would split the list into extra macro arguments.
    EXPECT_EQ(command.inputPaths, (Args{"a.png", "-b.png", "c/d.png"}));
}

TEST(ParseCommandLine, ReverseTakesOneInputAndAnyOutput) {
    // Four spellings of one command: separate options, a shortened --rev with attached arguments,
    // the bundle -rfc (which is -r -f c), and options after the input. All must give the same
    // result.
    for (const Args& arguments :
         {Args{"-r", "-f", "c", "-o", "logo.png", "logo.h"},
          Args{"--rev", "-fc", "-ologo.png", "logo.h"}, Args{"-rfc", "-o", "logo.png", "logo.h"},
          Args{"logo.h", "-o", "logo.png", "-r", "-f", "c"}}) {
        const CommandLine command = ParseCommandLine(arguments);
        const std::string shown = ::testing::PrintToString(arguments);
        EXPECT_TRUE(command.reverse) << shown;
        EXPECT_EQ(command.format, OutputFormat::CByteArray) << shown;
        EXPECT_EQ(command.outputPath, "logo.png") << shown;
        EXPECT_EQ(command.inputPaths, Args{"logo.h"}) << shown;
    }
    // With -r alone both ends fall back to the standard streams: the input is "-" and no output
    // path is set.
    const CommandLine fromPipe = ParseCommandLine({"-r"});
    EXPECT_EQ(fromPipe.inputPaths, Args{"-"});
    EXPECT_EQ(fromPipe.outputPath, std::nullopt);
}

TEST(ParseCommandLine, EachParseStartsAfresh) {
    // getopt keeps its place in globals: a parse that failed half-way must not leak into
    // the next one.
    EXPECT_THROW(ParseCommandLine({"-O", "-x", "a.bin"}), UsageError);
    // The parse before this one stopped at -x with a.bin still unread. If getopt's position were
    // kept, this call would start part-way through its own list and could miss -f or the input.
    EXPECT_EQ(ParseCommandLine({"-f", "dec", "a.bin"}).inputPaths, Args{"a.bin"});
    EXPECT_THROW(ParseCommandLine({"-fdec", "-f"}), UsageError);
    // The first parse had already seen -O when it failed, so this also checks that its flag is not
    // carried over to a later result.
    EXPECT_FALSE(ParseCommandLine({"b.bin"}).outputToDefaultName);
}

TEST(ParseCommandLine, NoClobberGoesWithEveryOutput) {
    EXPECT_FALSE(ParseCommandLine({"in.bin"}).noClobber);
    // `-rno x.bin` is -r, -n and -o with x.bin as its argument, so o has to come last in the
    // bundle. `--no-c` is long enough to tell --no-clobber from --name and --nul. That last line
    // names no output at all, and the flag is accepted there too.
    for (const Args& arguments : {Args{"-n", "-O", "a.bin"}, Args{"--no-clobber", "-o", "x", "a"},
                                  Args{"-rno", "x.bin", "a.txt"}, Args{"a", "--no-c"}})
        EXPECT_TRUE(ParseCommandLine(arguments).noClobber) << ::testing::PrintToString(arguments);
}

TEST(ParseCommandLine, HelpAndVersionNeedNoInput) {
    // The parser reports these requests as flags in what it returns, so acting on them is left to
    // its caller.
    EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);
}

}  // namespace
}  // namespace tarnwell::cli
