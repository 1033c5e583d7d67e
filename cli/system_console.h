#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// What the command line takes from the system it runs on: its arguments and the console its
// messages go to.
namespace tarnwell::cli {

// The arguments after the program's name. POSIX hands them over as the bytes the shell
// passed; Windows as UTF-16, given here as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// An argument that is text, not a name (the prefix), as UTF-8: POSIX arguments are in the
// locale's character set.
std::string ArgumentTextAsUtf8(const std::string& argument);

// Text in the ANSI code page as a message shows it: as it is on POSIX, whose terminal reads the
// locale's character set; as UTF-8 on Windows, whose messages are wide text.
std::string AnsiTextForMessage(const std::string& ansi);

// Writes UTF-8 text to `stream`: to a Windows console as wide text, which shows every
// character whatever its code page; elsewhere as it is.
void WriteText(std::FILE* stream, std::string_view utf8);

// Sets up the locale and the standard streams before anything is read or written.
void PrepareProcess();

}  // namespace tarnwell::cli
