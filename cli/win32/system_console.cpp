#include "cli/system_console.h"

// windows.h first: shellapi.h needs its types.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <clocale>

#include "core/platform/code_page.h"

namespace tarnwell::cli {

namespace {

std::string Utf8(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string text(bytes > 0 ? static_cast<std::size_t>(bytes) - 1 : 0, '\0');
    if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace

// The narrow argv holds the arguments in the ANSI code page, where a name such as 日本.bin
// becomes "??.bin": they are read again, whole, from the wide command line.
std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) arguments.push_back(Utf8(wide[i]));
    if (wide) LocalFree(wide);
    return arguments;
}

std::string ArgumentTextAsUtf8(const std::string& argument) { return argument; }

std::string AnsiTextForMessage(const std::string& ansi) { return AnsiCodePageToUtf8(ansi); }

void WriteText(std::FILE* stream, std::string_view utf8) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
        std::fwrite(utf8.data(), 1, utf8.size(), stream);
        return;
    }
    std::fflush(stream);
    const int bytes = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), units);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void PrepareProcess() {
    std::setlocale(LC_CTYPE, "");
    InitializeAnsiCodePage();
    // The converted text leaves through the system's own handle, byte for byte; what the C
    // library writes (help, names) ends its lines as Windows programs do.
    _setmode(_fileno(stdin), _O_BINARY);
}

}  // namespace tarnwell::cli
