#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tarnwell::test {

// Something another process does to a test's files while a conversion runs; it ends when the
// object goes.
class BackgroundProcess {
  public:
    BackgroundProcess() = default;
    virtual ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  protected:
    pid_t pid_ = -1;
};

// Another process holding an advisory lock on a file (LOCK_EX when `exclusive`, else
// LOCK_SH), as a second converter writing or reading it would. The lock is held once the
// constructor returns.
class LockHeldElsewhere : public BackgroundProcess {
  public:
    LockHeldElsewhere(const std::filesystem::path& path, bool exclusive);
};

// Makes a FIFO at `path` and, in another process, writes `content` into it once a reader
// opens it.
class FifoWriter : public BackgroundProcess {
  public:
    FifoWriter(const std::filesystem::path& path, const std::string& content);
};

}  // namespace tarnwell::test
