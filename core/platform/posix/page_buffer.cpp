#include "core/platform/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

#include "core/platform/available_memory.h"

namespace tarnwell {

namespace {

// Below this a heap block is cheaper than a mapping of its own.
constexpr std::size_t kMappingThreshold = 1 << 20;
constexpr std::size_t kMappingStep = 2 << 20;

std::size_t RoundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

char* MapPages(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // No MADV_HUGEPAGE: on the virtual machines we measured, fresh huge pages cost three to
    // five times more to first touch than ordinary pages (a 512 MiB text: 1.5 s against 0.45 s).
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
    const std::size_t mapped = RoundUp(capacity, kMappingStep);
    if (data_ == nullptr) {
        data_ = MapPages(mapped);
    } else {
        assert(mappedBytes_ != 0);  // a heap block cannot grow in place
        void* moved = mremap(data_, mappedBytes_, mapped, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
    }
    mappedBytes_ = mapped;
    capacity_ = capacity;
}

void PageBuffer::Prepare(std::size_t offset, std::size_t length) {
    if (mappedBytes_ == 0 || offset >= capacity_) return;
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(data_ + offset) & ~(pageSize - 1);
    const auto end =
        reinterpret_cast<std::uintptr_t>(data_ + offset + std::min(length, capacity_ - offset));
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
}

void PageBuffer::reset() {
    if (data_) {
        if (mappedBytes_)
            munmap(data_, mappedBytes_);
        else
            ::operator delete(data_);
    }
    data_ = nullptr;
    size_ = capacity_ = mappedBytes_ = 0;
}

}  // namespace tarnwell
