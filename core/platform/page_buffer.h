#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tarnwell {

// A byte buffer whose capacity is set when it is made (or, for a stream of unknown length,
// grown in steps). Large buffers come straight from the system as mappings of their own: pages
// beyond the part written are never touched and cost no memory, and the memory goes back to the
// system as soon as the buffer goes.
class PageBuffer {
  public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    // Raises std::bad_alloc when the system cannot hold `capacity` bytes.
    static PageBuffer Allocate(std::size_t capacity);
    // Enlarges an empty buffer, or one that has grown before, without copying it: the caller
    // checks memory as the buffer fills. Raises std::bad_alloc on failure.
    void Grow(std::size_t capacity);

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    void set_size(std::size_t size) { size_ = size; }

    std::string_view view() const { return {data_, size_}; }
    std::span<const std::uint8_t> bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(data_), size_};
    }

    // Backs the `length` bytes from `offset` with memory in one step, instead of a page
    // fault per page as they are first written. Only a hint: nothing happens where the
    // system cannot do it.
    void Prepare(std::size_t offset, std::size_t length);

    void reset();

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t mappedBytes_ = 0;  // 0 when the block came from the heap
};

}  // namespace tarnwell
