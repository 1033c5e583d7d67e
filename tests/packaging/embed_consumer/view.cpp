// The same headers from C++: the names keep C's linkage, and the types are C's.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "embedded.h"
#include "empty_bin.h"
#include "large.h"
#include "small_txt.h"

// decltype of a plain name keeps its const, so a count that lost its const would fail here too.
static_assert(std::is_same<decltype(large_size), const std::size_t>::value,
              "large_size is a size_t");
static_assert(std::is_same<decltype(large_len), const unsigned int>::value,
              "large_len is unsigned int");

const char* embedded_view_problem() {
    if (reinterpret_cast<std::uintptr_t>(large) % 4096 != 0) return "C++ sees large unaligned";
    // A pointer difference is signed, so it is cast before it meets the size_t count. An empty
    // array has its end at its start.
    if (static_cast<std::size_t>(large_end - large) != large_size ||
        static_cast<std::size_t>(small_txt_end - small_txt) != small_txt_size ||
        empty_bin_end != empty_bin)
        return "C++ sees an _end that is not one past the last byte";
    return nullptr;
}
