#include "cli/system_console.h"

#include <clocale>

#include "core/platform/code_page.h"
#include "core/platform/output_file.h"

namespace tarnwell::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string ArgumentTextAsUtf8(const std::string& argument) { return AnsiCodePageToUtf8(argument); }

std::string AnsiTextForMessage(const std::string& ansi) { return ansi; }

void WriteText(std::FILE* stream, std::string_view utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), stream);
}

void PrepareProcess() {
    // Only what the texts use: the character set, and the language of the system's own
    // messages (strerror, getopt). Loading every category costs more than a small run.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    InitializeAnsiCodePage();
    ReportFileSizeLimitAsWriteError();
}

}  // namespace tarnwell::cli
