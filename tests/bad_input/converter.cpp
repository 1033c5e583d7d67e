/*
 * Starts the real converter as a child process and, for tests that need it, holds it with ptrace
 * at a chosen system call. The command line and options are built first and handed to the Process
 * base, which does the starting. A traced converter is stepped to its moment inside the
 * constructor, so the caller receives it already stopped. Finish then detaches it and waits, and a
 * flag makes the destructor do the same if nobody called Finish.
 */
#include "tests/bad_input/converter.h"

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tarnwell::test {

namespace {

[[noreturn]] void ThrowSystemError(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

std::vector<std::string> ConverterCommand(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{kConverterPath};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

ProcessOptions InFixedLocale(ProcessOptions options) {
    if (!options.locale) options.locale = "C.UTF-8";
    return options;
}

ProcessOptions Traced() {
    ProcessOptions options;
    options.traced = true;
    return options;
}

// Steps the traced process from one system call to the next until it reaches `moment`, and
// leaves it stopped there.
void StopAt(pid_t pid, SystemCallMoment moment) {
    int status = 0;
    // The first wait takes the stop that tracing begins with; options can be set only on a stopped
    // process.
    if (waitpid(pid, &status, 0) < 0) ThrowSystemError("waitpid");
    if (!WIFSTOPPED(status)) throw std::runtime_error("the converter could not be traced");
    // TRACESYSGOOD adds 0x80 to the signal of system call stops, which tells them from a plain
    // SIGTRAP below.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    // Stops come in pairs, on entering and on leaving each system call.
    bool entering = true;
    int pendingSignal = 0;
    int calls = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, pendingSignal) != 0) ThrowSystemError("ptrace");
        pendingSignal = 0;
        if (waitpid(pid, &status, 0) < 0) ThrowSystemError("waitpid");
        if (!WIFSTOPPED(status))
            throw std::runtime_error("the converter ended before the moment it was to stop at");
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            // A trap of our own making (an exec) is not passed on; other signals are.
            if (WSTOPSIG(status) != SIGTRAP) pendingSignal = WSTOPSIG(status);
            continue;
        }
        user_regs_struct registers{};
        ptrace(PTRACE_GETREGS, pid, nullptr, &registers);
        // On x86-64 orig_rax keeps the call's number even on leaving, when rax holds the result.
        if (static_cast<long>(registers.orig_rax) == moment.systemCall) {
            // Counted on entry alone, so both stops of a pair see the same count: occurrence 2
            // with returning set passes the second entry and stops at its exit.
            if (entering) ++calls;
            if (calls == moment.occurrence && entering != moment.returning) return;
        }
        // Reached by system call stops alone, so a signal in between does not upset the pairing.
        entering = !entering;
    }
}

}  // namespace

ConverterProcess::ConverterProcess(const std::vector<std::string>& arguments,
                                   ProcessOptions options)
    : Process(ConverterCommand(arguments), InFixedLocale(std::move(options))) {}

ProcessResult RunConverter(const std::vector<std::string>& arguments,
                           const ProcessOptions& options) {
    return ConverterProcess(arguments, options).Finish();
}

ConverterStoppedAt::ConverterStoppedAt(const std::vector<std::string>& arguments,
                                       SystemCallMoment moment)
    : ConverterProcess(arguments, Traced()) {
    try {
        StopAt(pid(), moment);
    } catch (...) {
        // A traced process would never end by itself, and the process is waited for.
        kill(pid(), SIGKILL);
        attached_ = false;
        throw;
    }
}

ConverterStoppedAt::~ConverterStoppedAt() {
    if (attached_) Finish();
}

ProcessResult ConverterStoppedAt::Finish() {
    // Cleared first, so that the destructor does not finish a second time.
    attached_ = false;
    ptrace(PTRACE_DETACH, pid(), nullptr, nullptr);
    return Process::Finish();
}

ConverterStoppedBeforeLocking::ConverterStoppedBeforeLocking(
    const std::vector<std::string>& arguments, int lock)
    : ConverterStoppedAt(arguments, {.systemCall = SYS_flock, .occurrence = lock}) {}

}  // namespace tarnwell::test
