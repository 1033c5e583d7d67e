#include "core/platform/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <new>

#include "core/platform/system_side.h"

namespace tarnwell {

char* MapPages(std::size_t bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    // No MADV_HUGEPAGE: on the virtual machines we measured, fresh huge pages cost three to
    // five times more to first touch than ordinary pages (a 512 MiB text: 1.5 s against 0.45 s).
    return static_cast<char*>(block);
}

void UnmapPages(char* pages, std::size_t bytes) { munmap(pages, bytes); }

void PageBuffer::Grow(std::size_t capacity) {
    if (capacity <= capacity_) return;
    const std::size_t mapped = RoundUpToMappingStep(capacity);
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

}  // namespace tarnwell
