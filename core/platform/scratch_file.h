#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "core/platform/byte_source.h"
#include "core/platform/descriptor.h"
#include "core/platform/text_sink.h"

namespace tarnwell {

// A file with no name in the system's temporary folder: bytes a job must have whole before it
// can start (a pipe's, for a form that states their number first; a file's own, before it is
// emptied to take its text) wait there rather than in memory. Written to its end, then read from
// its start; gone with the object, whatever happens. Failures are raised as SystemFailure.
class ScratchFile final : public TextSink, public ByteSource {
  public:
    // Nothing where the temporary folder takes no file without a name.
    static std::optional<ScratchFile> Create();

    // Whether its file system has room for `size` more bytes.
    bool HasRoomFor(std::uint64_t size) const;

    // Raises a Write failure, for a full disk too.
    void Write(std::string_view bytes) override;

    // The bytes written so far, read from the start.
    std::optional<std::uint64_t> knownSize() const override { return written_; }
    std::span<const char> Next(std::span<char> room) override;

  private:
    explicit ScratchFile(Descriptor fd) : fd_(std::move(fd)) {}

    Descriptor fd_;
    std::uint64_t written_ = 0;
    std::uint64_t read_ = 0;
};

}  // namespace tarnwell
