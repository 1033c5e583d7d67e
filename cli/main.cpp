// tarnwell-convert: the command-line companion of the Tarnwell Converter window.
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "core/conversion_error.h"
#include "core/error_text.h"
#include "core/file_conversion.h"
#include "core/output_naming.h"
#include "core/platform/code_page.h"
#include "core/platform/output_file.h"
#include "core/text_decoder.h"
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

InputFile OpenInput(const std::string& path) {
    return path == cli::kStandardStream ? InputFile::StandardInput() : InputFile(path);
}

void Convert(const std::string& inputPath, const std::optional<std::filesystem::path>& outputPath,
             const ConversionOptions& options) {
    const bool fromStandardInput = inputPath == cli::kStandardStream;
    if (outputPath && !fromStandardInput) {
        ConvertFile(inputPath, *outputPath, options);
        return;
    }
    const OutputText text = FormatInput(OpenInput(inputPath), options);
    if (outputPath)
        WriteWholeFile(*outputPath, text.view());
    else
        WriteAll(STDOUT_FILENO, text.view());
}

// Text back into bytes.
void Reverse(const std::string& inputPath, const std::optional<std::filesystem::path>& outputPath,
             const ConversionOptions& options) {
    TextDecoder decoder(options);
    InputFile input = OpenInput(inputPath);
    const PageBuffer text = input.ReadAll();
    input.Close();
    std::string bytes(text.size() + 1, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(bytes.data());
    std::size_t size = decoder.Decode(text.view(), out);
    size += decoder.Finish(out + size);
    bytes.resize(size);
    if (outputPath)
        WriteWholeFile(*outputPath, bytes);
    else
        WriteAll(STDOUT_FILENO, bytes);
}

// Runs one conversion; a failure is reported and makes the status 1.
int Run(const std::function<void()>& conversion) {
    try {
        conversion();
    } catch (const ConversionError& error) {
        PrintError(error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        PrintError(OutOfMemoryError().what());
        return 1;
    }
    return 0;
}

int Run(const cli::CommandLine& command) {
    const ConversionOptions options = OptionsFrom(command);
    std::optional<std::filesystem::path> outputPath;
    if (command.outputPath) outputPath = *command.outputPath;
    if (command.reverse)
        return Run([&] { Reverse(command.inputPaths.front(), outputPath, options); });
    if (!command.outputToDefaultName)
        return Run([&] { Convert(command.inputPaths.front(), outputPath, options); });
    // Each input to its proposed name; one failing does not stop the others.
    int status = 0;
    for (const std::string& input : command.inputPaths) {
        const std::filesystem::path output = DefaultOutputFileName(input, command.format);
        status = std::max(status, Run([&] { Convert(input, output, options); }));
    }
    return status;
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
            std::printf("%s %s\n", kProgram, kVersion);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            PrintError("Stream write error");
            return 1;
        }
        return 0;
    }

    return Run(command);
}
