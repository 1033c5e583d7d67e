#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

#include "core/conversion_error.h"
#include "core/platform/descriptor.h"
#include "core/platform/page_buffer.h"

namespace tarnwell {

// The largest input we take: the input's size is held as a signed 32-bit count whose
// capacity grows in steps of 8 KiB.
inline constexpr std::uint64_t kMaxInputSize = 2147475456;

// An input opened for reading under a shared lock, so no other converter writes it while
// we read. Closed when destroyed.
class InputFile {
  public:
    // Raises "Cannot open file ..." when the file cannot be opened or another process
    // holds a conflicting lock.
    explicit InputFile(const std::filesystem::path& path);
    // Standard input, read to its end.
    static InputFile StandardInput();
    InputFile(InputFile&& other) noexcept = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    // The size when the system can tell it before reading (regular files).
    std::optional<std::uint64_t> knownSize() const { return knownSize_; }

    // Raises "Out of memory while expanding memory stream" when the size is known and
    // larger than kMaxInputSize, before anything is read.
    void CheckKnownSizeWithinLimit() const;

    // Reads the whole input, up to kMaxInputSize bytes, checking first that memory holds it.
    PageBuffer ReadAll();

    // Reads the next piece of the input, up to `room` bytes, and returns its length: 0 at
    // the end. An input of known size ends there; one that ends before is a read error.
    std::size_t ReadChunk(char* destination, std::size_t room);

    // Tells whether the open descriptor `fd` is this very file.
    bool IsSameFileAs(int fd) const;

    void Close();

  private:
    explicit InputFile(int fd);
    static InputFile Open(const std::filesystem::path& path);
    // Refuses a directory and notes the size when the system knows it in advance.
    // `openError` makes the error to raise for an error code.
    void Inspect(const std::function<ConversionError(int)>& openError);
    PageBuffer ReadToEnd();

    Descriptor fd_;
    std::optional<std::uint64_t> knownSize_;
    std::uint64_t consumed_ = 0;  // by ReadChunk
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

}  // namespace tarnwell
