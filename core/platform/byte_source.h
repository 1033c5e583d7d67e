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
    // Passes over the next `count` bytes and returns how many there were: fewer only at the
    // end. An input that cannot seek reads them into `room` and lets them go.
    virtual std::uint64_t Skip(std::uint64_t count, std::span<char> room) {
        std::uint64_t skipped = 0;
        while (skipped < count) {
            const std::span<const char> piece = Next(room.first(
                static_cast<std::size_t>(std::min<std::uint64_t>(room.size(), count - skipped))));
            if (piece.empty()) break;
            skipped += piece.size();
        }
        return skipped;
    }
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
