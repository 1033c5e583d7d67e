/*
 * Runs the converter as a child process and gathers its exit status, peak memory and output for
 * tests. StartConverter forks it with output going to memory files, and CollectResult reaps it and
 * reads those files. Both process classes go through this pair; pid_ drops to -1 once reaping
 * begins, so a destructor after Finish only closes files. One class can signal the child once it
 * has written enough, the other uses ptrace to hold it at its first flock. FifoWriter is separate:
 * it forks a process that feeds a named pipe.
 */
#include "tests/bad_input/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace tarnwell::testing {

namespace {

// Reads errno, so call it straight after the failing call.
[[noreturn]] void ThrowSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string ReadAllFrom(int fd) {
    std::string content;
    // The child's descriptors share this file offset, which its writes left at the end; without
    // rewinding, nothing would be read.
    lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    return content;
}

void WriteAllTo(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t done = write(fd, data.data(), data.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return;
        data.remove_prefix(static_cast<std::size_t>(done));
    }
}

// Our environment, with the locale replaced so messages and the code page are the same on
// every machine.
std::vector<std::string> ConverterEnvironment(const std::string& locale) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        // Dropping every LC_ entry leaves the LC_ALL added below as the only one, and LC_ALL
        // outranks the other locale settings.
        if (variable.starts_with("LC_") || variable.starts_with("LANG=") ||
            variable.starts_with("LANGUAGE="))
            continue;
        environment.emplace_back(variable);
    }
    environment.push_back("LC_ALL=" + locale);
    return environment;
}

// The pointers lead into `strings`, which must outlive them unchanged; the closing null is what
// execve needs to find the end.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct Started {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// Starts the converter with its output caught in memory files. A traced converter stops
// (SIGTRAP) as it starts, under our ptrace.
Started StartConverter(const std::vector<std::string>& arguments, const RunOptions& options,
                       bool traced) {
    std::vector<std::string> argv{TARNWELL_CONVERT_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment = ConverterEnvironment(options.locale);
    // All allocation happens before the fork, leaving the child only simple system calls until
    // execve.
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(environment);

    Started started;
    // dup2 copies lose the close-on-exec flag, so the converter keeps only its three standard
    // streams and none of these originals.
    started.out = memfd_create("converter-stdout", MFD_CLOEXEC);
    started.err = memfd_create("converter-stderr", MFD_CLOEXEC);
    if (started.out < 0 || started.err < 0) ThrowSystemError("memfd_create");
    int input[2] = {-1, -1};
    if (options.standardInput) {
        if (pipe2(input, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
    } else {
        input[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    started.pid = fork();
    if (started.pid < 0) ThrowSystemError("fork");
    if (started.pid == 0) {
        dup2(input[0], STDIN_FILENO);
        dup2(started.out, STDOUT_FILENO);
        dup2(started.err, STDERR_FILENO);
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(127);
        if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
        execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
        // Reached only if execve failed. _exit avoids flushing stdio buffers copied from the
        // parent; the caller sees exit code 127.
        _exit(127);
    }
    // With the parent's read end closed, writing to a converter that quit early fails instead of
    // blocking on a full pipe.
    close(input[0]);
    if (options.standardInput) {
        // The converter reads all of its input before it writes anything, and its output
        // goes to memory, so feeding it whole cannot deadlock.
        signal(SIGPIPE, SIG_IGN);
        WriteAllTo(input[1], *options.standardInput);
        // Closing the last write end is what gives the converter its end of input.
        close(input[1]);
    }
    return started;
}

// Waits first, so the output is complete when read. Exit code 3 gives exited true, exitCode 3,
// signal 0; death by SIGKILL gives exited false, exitCode -1, signal 9.
ProcessResult CollectResult(pid_t pid, int out, int err) {
    ProcessResult result;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) ThrowSystemError("wait4");
    }
    result.exited = WIFEXITED(status);
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.maxResidentKiB = usage.ru_maxrss;
    result.out = ReadAllFrom(out);
    result.err = ReadAllFrom(err);
    return result;
}

}  // namespace

ConverterProcess::ConverterProcess(const std::vector<std::string>& arguments,
                                   const RunOptions& options) {
    const Started started = StartConverter(arguments, options, false);
    pid_ = started.pid;
    out_ = started.out;
    err_ = started.err;
}

// An unfinished converter is waited for, not killed, so this can block until it ends.
ConverterProcess::~ConverterProcess() {
    if (pid_ > 0) Finish();
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

ProcessResult ConverterProcess::Finish() {
    // Cleared before collecting, so even if that throws the destructor won't wait again. Call
    // Finish once: wait4 on -1 would take any child.
    const pid_t pid = std::exchange(pid_, -1);
    return CollectResult(pid, out_, err_);
}

namespace {

// What the process has written so far, from /proc; nothing once it has ended.
std::optional<std::uint64_t> BytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    // A line such as "wchar: 4096" yields 4096, counting bytes passed to write calls on any
    // descriptor, not just standard output.
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return std::nullopt;
}

bool HasEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves the child for CollectResult to reap. waitid also returns 0 when nothing has
    // ended, so si_pid must be checked too.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

}  // namespace

// Polls until the count exceeds `bytes`, then signals once. If the converter ends first or 60
// seconds pass, no signal is sent and Finish simply waits.
ProcessResult ConverterProcess::InterruptOnceWritten(std::uint64_t bytes, int signal) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasEnded(pid_) && std::chrono::steady_clock::now() < deadline) {
        if (BytesWritten(pid_).value_or(0) > bytes) {
            kill(pid_, signal);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Finish();
}

ConverterStoppedBeforeLocking::ConverterStoppedBeforeLocking(
    const std::vector<std::string>& arguments) {
    const Started started = StartConverter(arguments, RunOptions{}, true);
    pid_ = started.pid;
    out_ = started.out;
    err_ = started.err;
    int status = 0;
    // Options can be set only on a stopped child, so the stop at exec is awaited first.
    if (waitpid(pid_, &status, 0) < 0) ThrowSystemError("waitpid");
    if (!WIFSTOPPED(status)) throw std::runtime_error("the converter could not be traced");
    // TRACESYSGOOD adds 0x80 to system call stops: SIGTRAP is 5, so they show 133 and differ from
    // an ordinary trap. EXITKILL ends the child if this process dies.
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    // Stops come in pairs, on entering and on leaving each system call.
    bool entering = true;
    // A signal that stopped the child is held here and delivered on the next resume; 0 delivers
    // none.
    int pendingSignal = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid_, nullptr, pendingSignal) != 0) ThrowSystemError("ptrace");
        pendingSignal = 0;
        if (waitpid(pid_, &status, 0) < 0) ThrowSystemError("waitpid");
        if (!WIFSTOPPED(status)) throw std::runtime_error("the converter ended without locking");
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A trap of our own making (an exec) is not passed on; other signals are.
            if (WSTOPSIG(status) != SIGTRAP) pendingSignal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        ptrace(PTRACE_GETREGS, pid_, nullptr, &registers);
        // orig_rax keeps the call number on leaving too, hence the entry check. Returning here
        // leaves the child stopped with the lock not yet requested.
        if (entering && registers.orig_rax == SYS_flock) return;
        entering = !entering;
    }
}

ConverterStoppedBeforeLocking::~ConverterStoppedBeforeLocking() {
    if (pid_ > 0) Finish();
    close(out_);
    close(err_);
}

ProcessResult ConverterStoppedBeforeLocking::Finish() {
    const pid_t pid = std::exchange(pid_, -1);
    // Detaching resumes the child, which goes on into flock untraced; otherwise the wait would
    // never end. ptrace requires the thread that started the trace.
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return CollectResult(pid, out_, err_);
}

ProcessResult RunConverter(const std::vector<std::string>& arguments, const RunOptions& options) {
    return ConverterProcess(arguments, options).Finish();
}

// Opening a FIFO for writing blocks until a reader opens it, so a forked process does that while
// the test carries on.
FifoWriter::FifoWriter(const std::filesystem::path& path, std::string content) {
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

FifoWriter::~FifoWriter() {
    // A conversion that failed never opened the FIFO, and the writer still waits for it.
    kill(pid_, SIGKILL);
    // Until this wait the pid stays reserved, so the kill cannot hit another process even if the
    // writer has already finished.
    waitpid(pid_, nullptr, 0);
}

}  // namespace tarnwell::testing
