#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace tarnwell::test {

inline const std::string kConverterPath = TARNWELL_CONVERT_PATH;

// The real tarnwell-convert, started in a process of its own, in the C.UTF-8 locale unless
// `options` name another, so that messages and the code page are the same on every machine.
class ConverterProcess : public Process {
  public:
    explicit ConverterProcess(const std::vector<std::string>& arguments,
                              ProcessOptions options = {});
};

ProcessResult RunConverter(const std::vector<std::string>& arguments,
                           const ProcessOptions& options = {});

// A moment in a converter's run: entering, or returning from, the `occurrence`th call of the
// system call numbered `systemCall`.
struct SystemCallMoment {
    long systemCall;
    int occurrence = 1;
    bool returning = false;
};

// A converter stopped by ptrace at a moment of its run, so a test can act in that moment and
// then let it go on.
class ConverterStoppedAt : public ConverterProcess {
  public:
    ConverterStoppedAt(const std::vector<std::string>& arguments, SystemCallMoment moment);
    ~ConverterStoppedAt();

    // Lets it go on and waits for it to end. A signal sent while it was stopped comes once
    // it goes on.
    ProcessResult Finish();

  private:
    bool attached_ = true;
};

// Stopped just as it is about to take its `lock`th file lock: the first is the lock on its
// input, the second the one on an output that exists.
class ConverterStoppedBeforeLocking : public ConverterStoppedAt {
  public:
    explicit ConverterStoppedBeforeLocking(const std::vector<std::string>& arguments, int lock = 1);
};

}  // namespace tarnwell::test
