#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "core/platform/byte_source.h"
#include "core/platform/descriptor.h"

namespace tarnwell {

// An input opened for reading under a shared lock, so no other converter writes it while
// we read. Closed when destroyed. Failures are raised as SystemFailure.
class InputFile final : public ByteSource {
  public:
    // Raises an Open failure when the file cannot be opened or another process holds a
    // conflicting lock.
    explicit InputFile(const std::filesystem::path& path);
    // Standard input, read to its end.
    static InputFile StandardInput();
    InputFile(InputFile&& other) noexcept = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    InputFile& operator=(InputFile&&) = delete;

    // The size when the system can tell it before reading (regular files).
    std::optional<std::uint64_t> knownSize() const override { return knownSize_; }

    // Reads the next piece of the input into `room`: none at the end. An input of known size
    // ends there; one that ends before is a Read failure.
    std::span<const char> Next(std::span<char> room) override;
    // A file of known size seeks past the bytes; any other input reads them.
    std::uint64_t Skip(std::uint64_t count, std::span<char> room) override;

    void Close();

  private:
    friend class OutputFile;  // which takes the input's lock when it is the input itself

    explicit InputFile(Descriptor fd);
    static InputFile Open(const std::filesystem::path& path);
    // Refuses a directory and notes the size when the system knows it in advance.
    void Inspect(const std::optional<std::filesystem::path>& path);

    Descriptor fd_;
    std::optional<std::uint64_t> knownSize_;
    std::uint64_t consumed_ = 0;  // by Next
};

}  // namespace tarnwell
