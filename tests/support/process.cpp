/*
 * Starts a program with fork and exec, catches its output and returns it with its exit state and
 * peak memory. The constructor prepares the argument and environment lists, forks, and starts a
 * thread to feed standard input when there is some. Finish() waits for the program, joins that
 * thread and only then reads the two memory files. It takes the pid out of the object, so it works
 * once; the destructor calls it if that has not happened. InterruptOnceWritten() polls the child
 * first and ends in Finish().
 */
#include "support/process.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

extern char** environ;

namespace tarnwell::test {

namespace {

[[noreturn]] void ThrowSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::string ReadAllFrom(int fd) {
    std::string content;
    // The child wrote through duplicates of this descriptor, which share one file offset, so
    // reading has to go back to 0 first.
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

// Writes `data` into a pipe and closes it, on a thread of its own, so that a program that
// writes before it has read all of its input never waits on the test. A program that ends
// without reading it all closes the pipe: the write then fails instead of raising SIGPIPE,
// which stays blocked on this thread alone.
std::thread FeedAndClose(int fd, std::string data) {
    return std::thread([fd, data = std::move(data)] {
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        std::string_view rest = data;
        while (!rest.empty()) {
            ssize_t done = write(fd, rest.data(), rest.size());
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(done));
        }
        close(fd);
    });
}

// The test's environment, with the locale settings replaced by LC_ALL=`locale`.
std::vector<std::string> EnvironmentWithLocale(const std::string& locale) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        // LANGUAGE= needs its own test, as "LANG=" does not match it. An inherited LC_ALL goes
        // too, leaving the one added below as the only one.
        if (variable.starts_with("LC_") || variable.starts_with("LANG=") ||
            variable.starts_with("LANGUAGE="))
            continue;
        environment.emplace_back(variable);
    }
    environment.push_back("LC_ALL=" + locale);
    return environment;
}

// The pointers lead into `strings`, which must outlive them and stay unchanged; exec takes the
// closing null as the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& text : strings) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// What the child does between fork and exec: only calls that are safe there.
[[noreturn]] void BecomeProgram(int input, int out, int err, const ProcessOptions& options,
                                char** argv, char** envp) {
    // dup2() clears close-on-exec on the copies, so the program keeps these three while the
    // originals close at exec.
    dup2(input, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
        _exit(126);
    if (options.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execvpe(argv[0], argv, envp);
    // exec returns only on failure: 127 marks a program that could not be started, 126 a failed
    // step before it.
    _exit(127);
}

// What the process has written so far, from /proc; nothing once it has ended.
std::optional<std::uint64_t> BytesWritten(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return std::nullopt;
}

bool HasEnded(pid_t pid) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child unreaped, so Finish() can still collect its status; with
    // WNOHANG, si_pid stays 0 while the child runs.
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

}  // namespace

Process::Process(const std::vector<std::string>& arguments, const ProcessOptions& options) {
    std::vector<std::string> argv = arguments;
    std::vector<std::string> environment;
    if (options.locale) environment = EnvironmentWithLocale(*options.locale);
    // Built before the fork, as the child of a process with threads must not allocate memory.
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> environmentPointers = Pointers(environment);
    char** envp = options.locale ? environmentPointers.data() : environ;

    out_ = memfd_create("process-stdout", MFD_CLOEXEC);
    err_ = memfd_create("process-stderr", MFD_CLOEXEC);
    if (out_ < 0 || err_ < 0) ThrowSystemError("memfd_create");
    int input[2] = {-1, -1};
    if (options.standardInput) {
        if (pipe2(input, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
    } else {
        input[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    pid_ = fork();
    if (pid_ < 0) ThrowSystemError("fork");
    if (pid_ == 0) BecomeProgram(input[0], out_, err_, options, argvPointers.data(), envp);
    // A reading end left open here would keep the feeder's write waiting after the program has
    // gone.
    close(input[0]);
    if (options.standardInput) feeder_ = FeedAndClose(input[1], *options.standardInput);
}

Process::~Process() {
    if (pid_ > 0) Finish();
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

ProcessResult Process::Finish() {
    const pid_t pid = std::exchange(pid_, -1);
    if (pid <= 0) throw std::logic_error("the process has been waited for already");
    ProcessResult result;
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) ThrowSystemError("wait4");
    }
    // A feeder with input left over gets a write error once the program has ended, so this join
    // returns. A thread still joinable at destruction would terminate the test.
    if (feeder_.joinable()) feeder_.join();
    result.exited = WIFEXITED(status);
    // Exit code 3 gives exited true, exitCode 3 and signal 0; death by SIGINT gives false, -1 and
    // 2.
    result.exitCode = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.maxResidentKiB = usage.ru_maxrss;
    result.standardOutput = ReadAllFrom(out_);
    result.standardError = ReadAllFrom(err_);
    return result;
}

ProcessResult Process::InterruptOnceWritten(std::uint64_t bytes, int signal) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!HasEnded(pid_) && std::chrono::steady_clock::now() < deadline) {
        // Strictly more: with `bytes` 0 the signal waits for the first byte written. The child is
        // not reaped yet, so its pid cannot have passed to another process.
        if (BytesWritten(pid_).value_or(0) > bytes) {
            kill(pid_, signal);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Finish();
}

ProcessResult RunProcess(const std::vector<std::string>& arguments, const std::string& input,
                         const std::filesystem::path& workingDirectory) {
    ProcessOptions options;
    options.workingDirectory = workingDirectory;
    // Empty input leaves standardInput unset, so the program reads /dev/null and no feeder thread
    // starts.
    if (!input.empty()) options.standardInput = input;
    return Process(arguments, options).Finish();
}

ProcessResult RunScript(const std::string& program, const std::string& script,
                        const std::filesystem::path& workingDirectory) {
    return RunProcess({"sh", "-c", "T='" + program + "'; " + script}, "", workingDirectory);
}

}  // namespace tarnwell::test
