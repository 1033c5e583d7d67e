/*
 * Checks from C that the embedded arrays keep their alignment, counts and ends, and returns a
 * message for the first rule broken, or NULL.
 */
#include <stdint.h>
#include <string.h>

#include "embedded.h"
#include "empty_bin.h"
#include "large.h"
#include "ranged.h"
#include "small_txt.h"

const char* embedded_layout_problem(void) {
    if ((uintptr_t)small_txt % 16 != 0) return "small_txt is not aligned to 16 bytes";
    if ((uintptr_t)large % 4096 != 0) return "large is not aligned to 4096 bytes";
    if ((uintptr_t)empty_bin % 16 != 0) return "empty_bin is not aligned to 16 bytes";
    if (small_txt_len != small_txt_size || large_len != large_size || empty_bin_len != 0 ||
        empty_bin_size != 0)
        return "a _len differs from its _size";
    if (small_txt_end != small_txt + small_txt_size || large_end != large + large_size ||
        empty_bin_end != empty_bin)
        return "an _end is not one past the last byte";
    if (ranged_len != ranged_size || ranged_end != ranged + ranged_size)
        return "ranged's count or end is wrong";
    {
        size_t one_size = 0, two_size = 0;
        const unsigned char* one = shared_one(&one_size);
        const unsigned char* two = shared_two(&two_size);
        if (!one || !two) return "a static shared has wrong counts or a wrong end";
        if (one == two) return "the two static shareds are one";
        /* The size test comes first, so memcmp stays inside both arrays: with 10 and 3 bytes, it
           compares one[7] to one[9] with two[0] to two[2]. */
        if (two_size + 7 != one_size || memcmp(one + 7, two, two_size) != 0)
            return "the second static shared is not the first from its eighth byte";
    }
#ifdef EMBED_NUL
    /* This byte lies just past the counted ones, as the end check above has shown, so it may be
       read only where EMBED_NUL is defined. */
    if (*small_txt_end != 0) return "small_txt is not followed by a zero";
#endif
    return NULL;
}
