#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/platform/descriptor.h"
#include "core/text_sink.h"

namespace tarnwell {

// Writes every byte to an open descriptor, or raises "Stream write error".
void WriteAll(int fd, std::string_view text);

// Why a text of `textSize` bytes cannot be written to the open file `fd` (EFBIG past the
// file-size limit, ENOSPC past the room on its disk, counting `freedBytes` that emptying
// the file gives back), or 0 when it can or the system cannot say.
int ReasonTextWillNotFit(int fd, std::uint64_t textSize, std::uint64_t freedBytes);

// Hands text to a descriptor that someone else owns, such as standard output.
class DescriptorSink : public TextSink {
  public:
    explicit DescriptorSink(int fd) : fd_(fd) {}
    void Write(std::string_view text) override { WriteAll(fd_, text); }

  private:
    int fd_;
};

// An output written where it stands: an existing file keeps its identity (links, owner,
// permissions). It is opened write-only, as the shell opens `>`: a pipe waits for its
// reader, and a file the user may write but not read is taken. A regular file is locked
// against other converters before it is emptied, so one that another converter is writing
// is never cut short.
class OutputFile : public TextSink {
  public:
    // Opens or creates the file without emptying it. Raises "Cannot create file ...".
    explicit OutputFile(const std::filesystem::path& path);

    int fd() const { return fd_.get(); }
    const struct stat& info() const { return info_; }

    // Empties the file for a text of `textSize` bytes, once sure it will fit: where the
    // disk or the file-size limit (ulimit -f) has no room for it, raises "Cannot create
    // file ..." with the reason and leaves the file as it was.
    void EmptyFor(std::uint64_t textSize);

    void Write(std::string_view text) override { WriteAll(fd_.get(), text); }
    // Raises "Stream write error" when closing reports a write that failed late.
    void Close();

  private:
    std::filesystem::path path_;
    Descriptor fd_;
    struct stat info_ {};
};

// Makes a write past the process's file-size limit (ulimit -f) fail, so that it is reported
// as "Stream write error", instead of SIGXFSZ ending the process. Called once at start-up.
void ReportFileSizeLimitAsWriteError();

// Makes a write to a pipe whose reader has left fail, so that it is reported as "Stream
// write error", instead of SIGPIPE ending the process. For the window, which must outlive a
// failed conversion; the command line ends on SIGPIPE as any writer does.
void ReportClosedPipeAsWriteError();

}  // namespace tarnwell
