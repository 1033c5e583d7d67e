#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/conversion_error.h"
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
    ~InputFile();
    InputFile(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    // The size when the system can tell it before reading (regular files).
    std::optional<std::uint64_t> knownSize() const { return knownSize_; }

    // Reads the whole input. `outputSizeAtLeast(n)` is the least memory the caller will
    // need next to n input bytes; it joins the memory check made before reading.
    PageBuffer ReadAll(const std::function<std::uint64_t(std::uint64_t)>& outputSizeAtLeast = {});

    // Reads an input of known size (no larger than kMaxInputSize) into the last bytes of
    // `buffer`'s capacity, leaving the front free for what is made from it.
    void ReadIntoTail(PageBuffer& buffer);

    void Close();

  private:
    explicit InputFile(int fd);
    static InputFile Open(const std::filesystem::path& path);
    // Refuses a directory and notes the size when the system knows it in advance.
    // `openError` makes the error to raise for an error code.
    void Inspect(const std::function<ConversionError(int)>& openError);
    void ReadExactly(char* destination, std::uint64_t size);
    PageBuffer ReadToEnd();

    int fd_ = -1;
    std::optional<std::uint64_t> knownSize_;
};

}  // namespace tarnwell
