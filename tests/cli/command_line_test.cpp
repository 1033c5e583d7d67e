#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace tarnwell::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, AcceptsEveryFormOfTheOptions) {
    struct Case {
        Args arguments;
        OutputFormat format;
        std::optional<std::string> prefix;
        std::optional<std::string> output;
        bool defaultOutput;
        std::string input;
    };
    const std::vector<Case> cases = {
        {{"in.bin"}, OutputFormat::Hex, {}, {}, false, "in.bin"},
        {{"-f", "dec", "in.bin"}, OutputFormat::Dec, {}, {}, false, "in.bin"},
        {{"-fc", "in.bin"}, OutputFormat::CByteArray, {}, {}, false, "in.bin"},
        {{"--format=hex", "in.bin"}, OutputFormat::Hex, {}, {}, false, "in.bin"},
        {{"--format", "c", "-p", "0x", "in.bin"},
         OutputFormat::CByteArray,
         "0x",
         {},
         false,
         "in.bin"},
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
    };
    for (const auto& c : cases) {
        const CommandLine command = ParseCommandLine(c.arguments);
        EXPECT_EQ(command.format, c.format) << c.arguments.front();
        EXPECT_EQ(command.prefix, c.prefix) << c.arguments.front();
        EXPECT_EQ(command.outputPath, c.output) << c.arguments.front();
        EXPECT_EQ(command.outputToDefaultName, c.defaultOutput) << c.arguments.front();
        EXPECT_EQ(command.inputPath, c.input) << c.arguments.front();
    }
}

TEST(ParseCommandLine, RejectsWhatDoesNotFitTheUsage) {
    const std::vector<Args> cases = {
        {},
        {"-f", "bin", "in.bin"},
        {"-f"},
        {"-o", "x.txt", "-O", "in.bin"},
        {"a.bin", "b.bin"},
        {"--colour", "in.bin"},
        {"-x", "in.bin"},
        {"-Ofoo", "in.bin"},
    };
    for (const auto& arguments : cases)
        EXPECT_THROW(ParseCommandLine(arguments), UsageError)
            << (arguments.empty() ? "(none)" : arguments.front());
}

TEST(ParseCommandLine, HelpAndVersionNeedNoInput) {
    EXPECT_TRUE(ParseCommandLine({"--help"}).showHelp);
    EXPECT_TRUE(ParseCommandLine({"--version"}).showVersion);
}

}  // namespace
}  // namespace tarnwell::cli
