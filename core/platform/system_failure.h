#pragma once

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace tarnwell {

// What the platform layer was doing when the system refused.
enum class FailedStep { Open, Create, Read, Write };

// A failure the system reported, as the platform layer raises it: the step, the path it
// concerned where there is one, and the system's own error code with its description. The
// core turns it into the user's message; it never reads meaning into the code.
class SystemFailure : public std::exception {
  public:
    // `code` 0 is a failure the system gave no reason for (a file that ended early).
    SystemFailure(FailedStep step, std::optional<std::filesystem::path> path, int code);
    // Another process holds a conflicting lock on the file.
    static SystemFailure FileInUse(FailedStep step, std::filesystem::path path);
    // A file of known size that ended before it, while it was read.
    static SystemFailure EndedEarly(FailedStep step);

    FailedStep step() const { return step_; }
    const std::optional<std::filesystem::path>& path() const { return path_; }
    int code() const { return code_; }
    // The system's text for the code, without closing punctuation; empty for code 0.
    const std::string& description() const { return description_; }
    bool fileInUse() const { return fileInUse_; }
    bool endedEarly() const { return endedEarly_; }

    const char* what() const noexcept override { return description_.c_str(); }

  private:
    FailedStep step_;
    std::optional<std::filesystem::path> path_;
    int code_;
    std::string description_;
    bool fileInUse_ = false;
    bool endedEarly_ = false;
};

// The system's description of an error code, with trailing blanks, control characters
// and full stops removed.
std::string SystemErrorDescription(int errorCode);

// The current directory, even after it has been removed.
std::filesystem::path CurrentDirectory();

}  // namespace tarnwell
