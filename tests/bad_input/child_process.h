#pragma once

#include <signal.h>
#include <sys/file.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tarnwell::testing {

struct ProcessResult {
    bool exited = false;  // false when a signal ended it
    int exitCode = -1;
    int signal = 0;
    std::string out;
    std::string err;
    long maxResidentKiB = 0;
};

struct RunOptions {
    std::filesystem::path workingDirectory;  // empty: the test's own
    std::string locale = "C.UTF-8";
    std::optional<std::string> standardInput;  // fed through a pipe; else /dev/null
};

// The real tarnwell-convert, started in a process of its own.
class ConverterProcess {
  public:
    explicit ConverterProcess(const std::vector<std::string>& arguments,
                              const RunOptions& options = {});
    ~ConverterProcess();
    ConverterProcess(const ConverterProcess&) = delete;
    ConverterProcess& operator=(const ConverterProcess&) = delete;

    // Waits for the converter to end and collects what it printed.
    ProcessResult Finish();

    // Sends `signal` (Ctrl+C's by default) once the converter has written more than `bytes`
    // (to any file), or not at all if it ends first; then finishes.
    ProcessResult InterruptOnceWritten(std::uint64_t bytes, int signal = SIGINT);

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// A converter stopped by ptrace just as it is about to take its first file lock (the lock on
// its input), so a test can act in that moment and then let it go on.
class ConverterStoppedBeforeLocking {
  public:
    explicit ConverterStoppedBeforeLocking(const std::vector<std::string>& arguments);
    ~ConverterStoppedBeforeLocking();
    ConverterStoppedBeforeLocking(const ConverterStoppedBeforeLocking&) = delete;
    ConverterStoppedBeforeLocking& operator=(const ConverterStoppedBeforeLocking&) = delete;

    // Lets it go on and waits for it to end.
    ProcessResult Finish();

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

ProcessResult RunConverter(const std::vector<std::string>& arguments,
                           const RunOptions& options = {});

// Something another process does to our files while a conversion runs; it ends when the
// object goes.
class BackgroundProcess {
  public:
    virtual ~BackgroundProcess() = default;
};

// Another process holding an advisory lock (LOCK_SH or LOCK_EX) on a file, as a second
// converter reading or writing it would. The lock is held once the constructor returns.
class LockHolder : public BackgroundProcess {
  public:
    LockHolder(const std::filesystem::path& path, int lockOperation)
        : lock_(path, /*exclusive=*/lockOperation == LOCK_EX) {}

  private:
    test::LockHeldElsewhere lock_;
};

// Makes a FIFO at `path` and, in another process, writes `content` into it once a reader
// opens it.
class FifoWriter : public BackgroundProcess {
  public:
    FifoWriter(const std::filesystem::path& path, std::string content);
    ~FifoWriter() override;

  private:
    pid_t pid_ = -1;
};

}  // namespace tarnwell::testing
