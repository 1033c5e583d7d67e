#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnwell {

// Where bytes come from a chunk at a time: a file, standard input, bytes held in memory.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // How many bytes it holds, where that is known before reading.
    virtual std::optional<std::uint64_t> knownSize() const = 0;
    // The next bytes, at most `room.size()` of them, and none at the end: read into `room`,
    // or shown where they are held already. They stay valid until the next call.
    virtual std::span<const char> Next(std::span<char> room) = 0;
};

// Bytes in memory, handed out where they are.
class HeldBytes final : public ByteSource {
  public:
    explicit HeldBytes(std::span<const char> bytes) : rest_(bytes), size_(bytes.size()) {}
    std::optional<std::uint64_t> knownSize() const override { return size_; }
    std::span<const char> Next(std::span<char> room) override {
        const std::span<const char> piece = rest_.first(std::min(room.size(), rest_.size()));
        rest_ = rest_.subspan(piece.size());
        return piece;
    }

  private:
    std::span<const char> rest_;
    std::uint64_t size_;
};

}  // namespace tarnwell
