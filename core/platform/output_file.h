#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/platform/descriptor.h"
#include "core/platform/input_file.h"
#include "core/platform/text_sink.h"

namespace tarnwell {

// Hands text to the process's standard output, which it leaves open. Raises a Write failure.
class StandardOutput final : public TextSink {
  public:
    void Write(std::string_view text) override;
};

// An output where it stands, opened and locked: the file the text replaces whole (see
// PendingOutput::BeginReplacing), or else the file written in place. It is opened
// write-only, as the shell opens `>`: a pipe waits for its reader, and a file the user may
// write but not read is taken. A regular file is locked against other converters before
// anything is decided, so one that another converter is writing is never touched.
class OutputFile : public TextSink {
  public:
    // Opens or creates the file without emptying it. Where it is `input`'s own file, the
    // input's lock becomes the exclusive one. The name is checked once the lock is held, and
    // opened again where it names another file by then. Raises a Create failure, for a file
    // in use too.
    explicit OutputFile(const std::filesystem::path& path, InputFile* input = nullptr);
    // A file made at the path, locked, where nothing at all stands there (not even a dangling
    // link); nothing where something does. Raises a Create failure.
    static std::optional<OutputFile> CreateNew(const std::filesystem::path& path);

    // The output is the input itself.
    bool isInput() const { return isInput_; }

    // Whether a text of `textSize` bytes fits in the file's place: on its disk, counting the
    // room that emptying it gives back, and within the file-size limit (ulimit -f).
    bool HasRoomFor(std::uint64_t textSize) const;

    // Empties the file for a text of `textSize` bytes, once sure it will fit: where it will
    // not, raises a Create failure with the reason and leaves the file as it was.
    void EmptyFor(std::uint64_t textSize);

    void Write(std::string_view text) override;
    // Raises a Write failure when closing reports a write that failed late.
    void Close();

    // Removes the file, where this object made it and the path still names it: an output that
    // did not exist before a failure is not left behind, empty or cut short. Closes it.
    void DiscardIfCreated() noexcept;

  private:
    friend class PendingOutput;  // which puts a new file in its place

    explicit OutputFile(const std::filesystem::path& path, Descriptor fd);
    // Opens the path and locks its file; false where the path names another file once the
    // lock is held.
    bool OpenAndLock(InputFile* input);

    std::filesystem::path path_;
    Descriptor fd_;
    bool isInput_ = false;
    bool created_ = false;  // the path named nothing before this object's open
    // The input, where it is the output itself and the system lets one file be open only
    // once for writing (Win32): the two share a handle, closed together.
    InputFile* input_ = nullptr;
    bool regular_ = false;
    std::uint64_t size_ = 0;
    std::uint64_t heldBytes_ = 0;  // the disk's room the content takes
};

// Makes a write past the process's file-size limit (ulimit -f) fail, so that it is reported
// as a write error, instead of SIGXFSZ ending the process. Called once at start-up.
void ReportFileSizeLimitAsWriteError();

// Makes a write to a pipe whose reader has left fail, so that it is reported as a write
// error, instead of SIGPIPE ending the process. For the window, which must outlive a failed
// conversion; the command line ends on SIGPIPE as any writer does.
void ReportClosedPipeAsWriteError();

}  // namespace tarnwell
