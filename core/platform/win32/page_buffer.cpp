#include "core/platform/page_buffer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "core/platform/available_memory.h"

namespace tarnwell {

namespace {

// Below this a heap block is cheaper than pages of its own.
constexpr std::size_t kMappingThreshold = 1 << 20;
constexpr std::size_t kMappingStep = 2 << 20;

std::size_t RoundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// Committed pages cost no memory until they are first written.
char* MapPages(std::size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    return static_cast<char*>(block);
}

}  // namespace

PageBuffer PageBuffer::Allocate(std::size_t capacity) {
    PageBuffer buffer;
    if (capacity == 0) return buffer;
    if (capacity < kMappingThreshold) {
        buffer.data_ = static_cast<char*>(::operator new(capacity, std::nothrow));
        if (!buffer.data_) throw std::bad_alloc();
    } else {
        EnsureMemoryAvailable(capacity);
        buffer.mappedBytes_ = RoundUp(capacity, kMappingStep);
        buffer.data_ = MapPages(buffer.mappedBytes_);
    }
    buffer.capacity_ = capacity;
    return buffer;
}

void PageBuffer::Grow(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity <= mappedBytes_) {
        capacity_ = capacity;
        return;
    }
    // Windows cannot move pages to a larger range as mremap does: the content is copied, and
    // the range at least doubles each time, so that a stream read in steps is copied a bounded
    // number of times over.
    const std::size_t mapped = RoundUp(std::max(capacity, 2 * mappedBytes_), kMappingStep);
    char* grown = MapPages(mapped);
    if (data_) {
        std::memcpy(grown, data_, size_);
        if (mappedBytes_)
            VirtualFree(data_, 0, MEM_RELEASE);
        else
            ::operator delete(data_);
    }
    data_ = grown;
    mappedBytes_ = mapped;
    capacity_ = capacity;
}

// Windows backs committed pages at their first write with no hint that pays off as
// MADV_POPULATE_WRITE does (PrefetchVirtualMemory reads files in, it does not zero pages).
void PageBuffer::Prepare(std::size_t, std::size_t) {}

void PageBuffer::reset() {
    if (data_) {
        if (mappedBytes_)
            VirtualFree(data_, 0, MEM_RELEASE);
        else
            ::operator delete(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = mappedBytes_ = 0;
}

}  // namespace tarnwell
