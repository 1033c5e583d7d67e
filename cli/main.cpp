// tarnwell-convert: the command-line companion of the Tarnwell Converter window.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/inputs_kept.h"
#include "cli/prefix_warning.h"
#include "cli/quoted_name.h"
#include "cli/system_console.h"
#include "core/job/file_conversion.h"
#include "core/job/input_range.h"
#include "core/job/reverse_conversion.h"
#include "core/job/text_stream.h"
#include "core/platform/code_page.h"
#include "core/platform/input_file.h"
#include "core/platform/output_file.h"
#include "core/platform/utf8.h"
#include "core/text/conversion_error.h"
#include "core/text/messages.h"
#include "core/version.h"

namespace {

using namespace tarnwell;

constexpr char kProgram[] = "tarnwell-convert";

void PrintError(const std::string& message) {
    cli::WriteText(stderr, std::string(kProgram) + ": " + WithClosingFullStop(message) + "\n");
}

// The options for one input: a source form declares the name given, or else one made from
// the input's file name.
ConversionOptions OptionsFrom(const cli::CommandLine& command, const std::string& inputPath) {
    ConversionOptions options;
    options.format = command.format;
    options.addPrefix = command.prefix.has_value();
    options.prefix = command.prefix ? cli::ArgumentTextAsUtf8(*command.prefix) : std::string();
    options.name = cli::DeclaredName(command, inputPath);
    options.range = command.range;
    options.layout = command.layout;
    return options;
}

InputFile OpenInput(const std::string& path) {
    return path == cli::kStandardStream ? InputFile::StandardInput()
                                        : InputFile(PathFromUtf8(path));
}

// Says that the output at `output` is left alone, as -n asks.
void ReportLeftAlone(const std::filesystem::path& output) {
    PrintError("not replacing " + cli::QuotedName(PathToUtf8(output)) + ": it exists");
}

// One input to the output path, or to standard output when there is none; with -r its text
// back into bytes. Inputs of any size are taken, as filters take them. False where -n kept
// an output that came to the path while it ran.
bool Convert(const std::string& inputPath, const std::optional<std::filesystem::path>& outputPath,
             const ConversionOptions& options, bool reverse, ExistingOutput existing) {
    bool written = true;
    RaisingConversionErrors([&] {
        InputFile input = OpenInput(inputPath);
        try {
            if (outputPath) {
                const ConversionOutcome outcome =
                    reverse ? ReverseConvertInput(input, *outputPath, options, nullptr, existing)
                            : ConvertInput(input, *outputPath, options, nullptr, kNoInputLimit,
                                           existing);
                written = outcome != ConversionOutcome::OutputExists;
                return;
            }
            // As other filters do, the output leaves as the input is read.
            StandardOutput standardOutput;
            if (reverse)
                StreamBytes(input, options, standardOutput);
            else
                StreamText(input, options, standardOutput);
        } catch (const InputRangePastEnd& pastEnd) {
            // The core reads a source without a name: the name is known here.
            std::optional<std::filesystem::path> path;
            if (inputPath != cli::kStandardStream) path = PathFromUtf8(inputPath);
            throw RangePastEndError(path, pastEnd.size, options.range.offset, options.range.length);
        }
    });
    return written;
}

// Runs one conversion to `output` and reports its failure, or an output -n kept. Returns the
// exit status.
int Reported(const std::optional<std::filesystem::path>& output,
             const std::function<bool()>& conversion) {
    try {
        if (!conversion()) {
            ReportLeftAlone(*output);
            return 1;
        }
    } catch (const ConversionError& error) {
        PrintError(error.MessageShowingPath([](const std::filesystem::path& path) {
            return cli::QuotedPathInMessage(PathToUtf8(path));
        }));
        return 1;
    } catch (const std::bad_alloc&) {
        PrintError(OutOfMemoryError().what());
        return 1;
    }
    return 0;
}

// With -n an output that exists, whatever it is, is reported and left alone, before its input
// is read; one that comes meanwhile the conversion itself leaves alone.
bool IsLeftAlone(const cli::CommandLine& command, const std::filesystem::path& output) {
    std::error_code error;
    if (!command.noClobber ||
        !std::filesystem::exists(std::filesystem::symlink_status(output, error)))
        return false;
    ReportLeftAlone(output);
    return true;
}

ExistingOutput ExistingOutputFor(const cli::CommandLine& command) {
    return command.noClobber ? ExistingOutput::Keep : ExistingOutput::Replace;
}

// The text of a path form, to the output path or standard output.
int WritePathForm(const cli::CommandLine& command) {
    const std::string& inputPath = command.inputPaths.front();
    std::optional<std::filesystem::path> outputPath;
    if (command.outputPath) outputPath = PathFromUtf8(*command.outputPath);
    if (outputPath && IsLeftAlone(command, *outputPath)) return 1;
    return Reported(outputPath, [&] {
        bool written = true;
        RaisingConversionErrors([&] {
            // Opened, and locked, as a conversion's input is, though its bytes are not read:
            // an output onto it is written as onto any input.
            InputFile input = OpenInput(inputPath);
            const std::string text = cli::PathFormText(command, inputPath);
            if (outputPath) {
                written = WriteTextFor(input, *outputPath, text, ExistingOutputFor(command)) !=
                          ConversionOutcome::OutputExists;
                return;
            }
            StandardOutput().Write(text);
        });
        return written;
    });
}

int Run(const cli::CommandLine& command) {
    if (command.printName) {
        for (const std::string& input : command.inputPaths)
            std::printf("%s\n", cli::DeclaredName(command, input).c_str());
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (command.prefix)
        if (const auto warning = cli::PrefixWarning(cli::ArgumentTextAsUtf8(*command.prefix)))
            PrintError(*warning);
    if (command.pathForm != cli::PathForm::None) return WritePathForm(command);
    if (!command.outputToDefaultName) {
        const ConversionOptions options = OptionsFrom(command, command.inputPaths.front());
        std::optional<std::filesystem::path> outputPath;
        if (command.outputPath) outputPath = PathFromUtf8(*command.outputPath);
        if (outputPath && IsLeftAlone(command, *outputPath)) return 1;
        return Reported(outputPath, [&] {
            return Convert(command.inputPaths.front(), outputPath, options, command.reverse,
                           ExistingOutputFor(command));
        });
    }
    // Each input to its proposed name, in order; one that fails does not stop the others.
    int status = 0;
    for (const std::string& input : command.inputPaths) {
        const ConversionOptions options = OptionsFrom(command, input);
        const std::filesystem::path output = PathFromUtf8(cli::ProposedOutputName(command, input));
        if (IsLeftAlone(command, output))
            status = std::max(status, 1);
        else
            status = std::max(status, Reported(output, [&] {
                                  return Convert(input, output, options, false,
                                                 ExistingOutputFor(command));
                              }));
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    cli::PrepareProcess();

    cli::CommandLine command;
    try {
        command = cli::ParseCommandLine(cli::ProgramArguments(argc, argv));
        cli::CheckNoInputIsAnOutput(command);
    } catch (const cli::UsageError& error) {
        cli::WriteText(stderr, std::string(kProgram) + ": " + error.what() + "\n" + cli::kUsage +
                                   "\nTry '" + kProgram + " --help' for more information.\n");
        return 2;
    }
    if (command.showHelp || command.showVersion) {
        if (command.showHelp)
            std::fputs(cli::HelpText().c_str(), stdout);
        else
            std::printf(
                "%s %s\n"
                "Copyright (C) %s.\n"
                "License MIT: <https://opensource.org/license/mit>.\n"
                "This is free software: you are free to change and redistribute it.\n"
                "There is NO WARRANTY, to the extent permitted by law.\n",
                kProgram, kVersion, kCopyright);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            PrintError(ErrorFor(SystemFailure(FailedStep::Write, std::nullopt, errno)).what());
            return 1;
        }
        return 0;
    }

    return Run(command);
}
