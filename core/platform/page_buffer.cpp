/*
 * Takes small blocks from the heap and those from `kMappingThreshold` up as mapped pages.
 * `mappedBytes_`, zero for a heap block, tells reset() how to give the block back, and moves empty
 * their source so that only one owner does so.
 */
#include "core/platform/page_buffer.h"

#include <new>
#include <utility>

#include "core/platform/available_memory.h"
#include "core/platform/system_side.h"

// Ownership and the choice of heap or pages; how pages are had, grown and given back is each
// system's side's.
namespace tarnwell {

PageBuffer PageBuffer::Allocate(std::size_t capacity) {
    PageBuffer buffer;
    if (capacity == 0) return buffer;
    if (capacity < kMappingThreshold) {
        buffer.data_ = static_cast<char*>(::operator new(capacity, std::nothrow));
        if (!buffer.data_) throw std::bad_alloc();
    } else {
        EnsureMemoryAvailable(capacity);
        // The rounded length is kept for unmapping, while `capacity_` stays what the caller asked
        // for. Should MapPages throw, `data_` is still null and the destructor frees nothing.
        buffer.mappedBytes_ = RoundUpToMappingStep(capacity);
        buffer.data_ = MapPages(buffer.mappedBytes_);
    }
    buffer.capacity_ = capacity;
    return buffer;
}

void PageBuffer::reset() {
    if (data_) {
        if (mappedBytes_)
            UnmapPages(data_, mappedBytes_);
        else
            ::operator delete(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = mappedBytes_ = 0;
}

PageBuffer::~PageBuffer() { reset(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      mappedBytes_(std::exchange(other.mappedBytes_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
    // Without this test, moving a buffer onto itself would free its block and leave it empty.
    if (this != &other) {
        reset();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mappedBytes_ = std::exchange(other.mappedBytes_, 0);
    }
    return *this;
}

}  // namespace tarnwell
