#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnwell::test {

struct ProcessResult {
    bool exited = false;  // false when a signal ended it
    int exitCode = -1;    // -1 when a signal ended it
    int signal = 0;       // the signal that ended it, or 0
    std::string standardOutput;
    std::string standardError;
    long maxResidentKiB = 0;
};

struct ProcessOptions {
    std::filesystem::path workingDirectory;    // empty: the test's own
    std::optional<std::string> standardInput;  // fed through a pipe; else /dev/null
    std::optional<std::string> locale;         // LC_ALL, in place of the test's locale settings
    // Stops the program as it starts, under this process's ptrace, for a test to step it.
    bool traced = false;
};

// A program started in a process of its own, its output caught in memory files, so any
// amount of it is fine and nothing waits on a pipe. The program is looked up in PATH.
class Process {
  public:
    explicit Process(const std::vector<std::string>& arguments, const ProcessOptions& options = {});
    // Waits for the process, as Finish() does, unless that has been done.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits for the process to end and collects what it printed.
    ProcessResult Finish();

    // Sends `signal` (Ctrl+C's by default) once the process has written more than `bytes`
    // (to any file), or not at all if it ends first; then finishes.
    ProcessResult InterruptOnceWritten(std::uint64_t bytes, int signal = SIGINT);

    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::thread feeder_;
};

// Runs a program to its end with `input` on its standard input, in `workingDirectory` when
// one is given.
ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::string& input = "",
                         const std::filesystem::path& workingDirectory = {});

// Runs `script` with sh in `workingDirectory`, "$T" standing for the program at `program`.
ProcessResult RunScript(const std::string& program, const std::string& script,
                        const std::filesystem::path& workingDirectory);

}  // namespace tarnwell::test
