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

// A converter stopped by ptrace just as it is about to take its first file lock (the lock on
// its input), so a test can act in that moment and then let it go on.
class ConverterStoppedBeforeLocking : public ConverterProcess {
  public:
    explicit ConverterStoppedBeforeLocking(const std::vector<std::string>& arguments);
    ~ConverterStoppedBeforeLocking();

    // Lets it go on and waits for it to end.
    ProcessResult Finish();

  private:
    bool attached_ = true;
};

}  // namespace tarnwell::test
