// tarnwell-convert: the command-line companion of the Tarnwell Converter window.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/conversion_error.h"
#include "core/error_text.h"
#include "core/file_conversion.h"
#include "core/output_naming.h"
#include "core/platform/code_page.h"
#include "core/platform/input_file.h"
#include "core/platform/output_file.h"
#include "core/text_stream.h"
#include "core/version.h"

namespace {

using namespace tarnwell;

constexpr char kProgram[] = "tarnwell-convert";

void PrintError(const std::string& message) {
    const std::string line = std::string(kProgram) + ": " + WithClosingFullStop(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

ConversionOptions OptionsFrom(const cli::CommandLine& command) {
    ConversionOptions options;
    options.format = command.format;
    options.addPrefix = command.prefix.has_value();
    options.prefix = command.prefix ? AnsiCodePageToUtf8(*command.prefix) : std::string();
    return options;
}

void Convert(const cli::CommandLine& command) {
    const ConversionOptions options = OptionsFrom(command);
    std::optional<std::filesystem::path> outputPath;
    if (command.outputPath) outputPath = *command.outputPath;
    if (command.outputToDefaultName)
        outputPath = DefaultOutputFileName(command.inputPath, command.format);

    InputFile input =
        command.inputPath == "-" ? InputFile::StandardInput() : InputFile(command.inputPath);
    if (outputPath) {
        ConvertInput(input, *outputPath, options);
        return;
    }
    // As other filters do, the text leaves as the input is read, whatever its size.
    DescriptorSink standardOutput(STDOUT_FILENO);
    StreamText(input, options, standardOutput);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    InitializeAnsiCodePage();
    ReportFileSizeLimitAsWriteError();

    cli::CommandLine command;
    try {
        command = cli::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const cli::UsageError& error) {
        std::fprintf(stderr, "%s: %s\n%s\nTry '%s --help' for more information.\n", kProgram,
                     error.what(), cli::kUsage, kProgram);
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
            PrintError(kWriteErrorMessage);
            return 1;
        }
        return 0;
    }

    try {
        Convert(command);
    } catch (const ConversionError& error) {
        PrintError(error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        PrintError(OutOfMemoryError().what());
        return 1;
    }
    return 0;
}
