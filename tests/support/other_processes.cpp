/*
 * Forks child processes that hold a lock on a file or feed a FIFO while the test goes on. Each
 * constructor keeps the child's pid in the shared base, whose destructor kills and reaps it. The
 * lock constructor also waits on a pipe for the child's report, while the FIFO one returns
 * straight after the fork.
 */
#include "support/other_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace tarnwell::test {

namespace {

[[noreturn]] void ThrowSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void WriteAllTo(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t done = write(fd, data.data(), data.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(done));
    }
}

}  // namespace

// Whatever it is doing (waiting for a reader that a failed conversion never was, holding a
// lock), the other process is done with here.
BackgroundProcess::~BackgroundProcess() {
    // A pid of -1 means no child was started; kill() would take it as every process it may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

LockHeldElsewhere::LockHeldElsewhere(const std::filesystem::path& path, bool exclusive) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
    pid_ = fork();
    if (pid_ < 0) ThrowSystemError("fork");
    if (pid_ == 0) {
        close(ready[0]);
        int fd = open(path.c_str(), O_RDONLY);
        char status = (fd >= 0 && flock(fd, exclusive ? LOCK_EX : LOCK_SH) == 0) ? 'y' : 'n';
        (void)!write(ready[1], &status, 1);
        // The lock lasts while the child keeps its descriptor open, so it sleeps here until
        // killed.
        pause();
        _exit(0);
    }
    // With this copy closed, a child that dies before reporting gives read() an end of file, and
    // status stays 'n'.
    close(ready[1]);
    char status = 'n';
    (void)!read(ready[0], &status, 1);
    close(ready[0]);
    if (status != 'y') throw std::runtime_error("the other process could not lock the file");
}

FifoWriter::FifoWriter(const std::filesystem::path& path, const std::string& content) {
    if (mkfifo(path.c_str(), 0666) != 0) ThrowSystemError("mkfifo");
    pid_ = fork();
    if (pid_ < 0) ThrowSystemError("fork");
    if (pid_ == 0) {
        int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) _exit(1);
        WriteAllTo(fd, content);
        _exit(0);
    }
}

}  // namespace tarnwell::test
