#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Other Windows programs for the tests: the converter, a process that holds a file open.
namespace tarnwell::test {

// A program beside the test's own executable (the build puts every program in one folder).
std::filesystem::path ProgramBeside(const std::wstring& name);

struct Finished {
    DWORD exitCode = 0;
    std::string out;  // standard output's bytes, as written
    std::string err;
};

// A started program with its standard streams on pipes, ended and waited for when it goes.
class StartedProgram {
  public:
    StartedProgram(const std::filesystem::path& program,
                   const std::vector<std::wstring>& arguments);
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // Writes to its standard input; Finish closes it.
    void Write(std::string_view bytes);
    // Reads its standard output until `marker` has come (or it ended); what came.
    std::string ReadUntil(std::string_view marker);
    // Ends it as Task Manager does: no handler runs.
    void Terminate();
    // Closes its standard input and waits for it to end.
    Finished Finish();
    bool Running() const;

  private:
    PROCESS_INFORMATION process_{};
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE error_ = nullptr;
    std::string readAhead_;
};

// Runs the program to its end with `input` on its standard input.
Finished RunProgram(const std::filesystem::path& program,
                    const std::vector<std::wstring>& arguments, std::string_view input = {});

// The converter, tarnwell-convert.exe, run to its end.
Finished RunConverter(const std::vector<std::wstring>& arguments, std::string_view input = {});

}  // namespace tarnwell::test
