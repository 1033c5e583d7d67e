#include "core/platform/page_buffer.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/platform/system_side.h"

namespace tarnwell {

// Committed pages cost no memory until they are first written.
char* MapPages(std::size_t bytes) {
    void* block = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block) throw std::bad_alloc();
    return static_cast<char*>(block);
}

void UnmapPages(char* pages, std::size_t) { VirtualFree(pages, 0, MEM_RELEASE); }

void PageBuffer::Grow(std::size_t capacity) {
    if (capacity <= capacity_) return;
    if (capacity <= mappedBytes_) {
        capacity_ = capacity;
        return;
    }
    // Windows cannot move pages to a larger range as mremap does: the content is copied, and
    // the range at least doubles each time, so that a stream read in steps is copied a bounded
    // number of times over.
    const std::size_t mapped = RoundUpToMappingStep(std::max(capacity, 2 * mappedBytes_));
    char* grown = MapPages(mapped);
    const std::size_t size = size_;
    if (data_) std::memcpy(grown, data_, size);
    reset();
    data_ = grown;
    size_ = size;
    mappedBytes_ = mapped;
    capacity_ = capacity;
}

// Windows backs committed pages at their first write with no hint that pays off as
// MADV_POPULATE_WRITE does (PrefetchVirtualMemory reads files in, it does not zero pages).
void PageBuffer::Prepare(std::size_t, std::size_t) {}

}  // namespace tarnwell
