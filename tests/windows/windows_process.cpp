/*
 * Runs other programs with their three standard streams on pipes and collects what they write. The
 * constructor quotes the arguments into one command line, makes the pipes and starts the process;
 * Write and ReadUntil then talk to it while it runs. Finish closes the program's input, drains
 * both outputs and waits for the exit code, so nothing can be written after it. What ReadUntil has
 * taken from the pipe stays in readAhead_, and Finish puts it in front of the rest. RunProgram
 * does the whole sequence in one call.
 */
#include "windows/windows_process.h"

#include <stdexcept>
#include <thread>

namespace tarnwell::test {

namespace {

// One argument as the C runtime's parser reads it back (CommandLineToArgvW's rules).
std::wstring Quoted(const std::wstring& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    // Backslashes are special only before a quote. One before a quote inside the argument becomes
    // three, so a\"b is written a\\\"b; one at the end is doubled, so that it does not escape the
    // closing quote; elsewhere they stay as they are.
    for (auto it = argument.begin();; ++it) {
        std::size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        quoted.push_back(*it);
    }
    return quoted + L"\"";
}

void Pipe(HANDLE& ours, HANDLE& theirs, bool theyRead) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 1 << 16)) throw std::runtime_error("CreatePipe");
    ours = theyRead ? write : read;
    theirs = theyRead ? read : write;
    // Both ends are created inheritable, so ours is taken out again. A child that inherited the
    // write end of its own input would never see that input end.
    SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0);
}

std::string ReadAll(HANDLE from) {
    std::string all;
    char piece[1 << 16];
    DWORD got = 0;
    while (ReadFile(from, piece, sizeof piece, &got, nullptr) && got > 0) all.append(piece, got);
    return all;
}

}  // namespace

std::filesystem::path ProgramBeside(const std::wstring& name) {
    // Room for the longest path Windows allows, 32,767 characters and the terminator.
    wchar_t self[32768];
    const DWORD length = GetModuleFileNameW(nullptr, self, 32768);
    return std::filesystem::path(std::wstring(self, length)).parent_path() / name;
}

StartedProgram::StartedProgram(const std::filesystem::path& program,
                               const std::vector<std::wstring>& arguments) {
    std::wstring commandLine = Quoted(program.native());
    for (const std::wstring& argument : arguments) commandLine += L" " + Quoted(argument);
    HANDLE childInput = nullptr, childOutput = nullptr, childError = nullptr;
    Pipe(input_, childInput, true);
    Pipe(output_, childOutput, false);
    Pipe(error_, childError, false);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = childError;
    // CreateProcessW may write into the command line, hence data() on a string of our own. Handles
    // must be inherited for the redirected streams to reach the child.
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process_);
    // The child has its own copies by now. If ours stayed open, reading its output would never
    // come to an end, even after it had exited.
    CloseHandle(childInput);
    CloseHandle(childOutput);
    CloseHandle(childError);
    if (!started) throw std::runtime_error("cannot start the program");
}

StartedProgram::~StartedProgram() {
    if (process_.hProcess) {
        if (Running()) TerminateProcess(process_.hProcess, 1);
        WaitForSingleObject(process_.hProcess, INFINITE);
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    for (HANDLE handle : {input_, output_, error_})
        if (handle) CloseHandle(handle);
}

void StartedProgram::Write(std::string_view bytes) {
    DWORD written = 0;
    // A write may take only part of the bytes, so the rest is offered again. If it fails, as when
    // the program has ended, what remains is dropped without an error.
    while (!bytes.empty() &&
           WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
        bytes.remove_prefix(written);
}

std::string StartedProgram::ReadUntil(std::string_view marker) {
    char piece[4096];
    DWORD got = 0;
    // Searches all that has come so far, so a marker split over two reads is still found. The
    // result can run on past the marker.
    while (readAhead_.find(marker) == std::string::npos &&
           ReadFile(output_, piece, sizeof piece, &got, nullptr) && got > 0)
        readAhead_.append(piece, got);
    return readAhead_;
}

bool StartedProgram::Running() const {
    // A wait of zero only polls: it times out for as long as the process has not ended.
    return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

void StartedProgram::Terminate() {
    // Finish reports this 9 as the exit code. TerminateProcess does not itself wait for the end,
    // hence the wait after it.
    TerminateProcess(process_.hProcess, 9);
    WaitForSingleObject(process_.hProcess, INFINITE);
}

Finished StartedProgram::Finish() {
    CloseHandle(input_);
    // Cleared so that the destructor does not close the handle a second time.
    input_ = nullptr;
    Finished finished;
    // Both streams drain at once, so that neither pipe fills while the other is read.
    std::thread errors([&] { finished.err = ReadAll(error_); });
    finished.out = readAhead_ + ReadAll(output_);
    errors.join();
    WaitForSingleObject(process_.hProcess, INFINITE);
    GetExitCodeProcess(process_.hProcess, &finished.exitCode);
    return finished;
}

Finished RunProgram(const std::filesystem::path& program,
                    const std::vector<std::wstring>& arguments, std::string_view input) {
    StartedProgram started(program, arguments);
    std::thread feeder;
    if (!input.empty()) feeder = std::thread([&] { started.Write(input); });
    if (feeder.joinable()) feeder.join();
    return started.Finish();
}

Finished RunConverter(const std::vector<std::wstring>& arguments, std::string_view input) {
    return RunProgram(ProgramBeside(L"tarnwell-convert.exe"), arguments, input);
}

}  // namespace tarnwell::test
