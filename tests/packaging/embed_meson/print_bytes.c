/* Writes the bytes of small.txt, then those of the part of large.bin, once their counts,
   ends and alignment check. */
#include <stdint.h>
#include <stdio.h>

#include "part.h"
#include "small.h"

int main(void) {
    if (small_len != small_size || small_end != small + small_size || part_len != 5000 ||
        part_size != 5000 || part_end != part + part_size)
        return 2;
    if ((uintptr_t)small % 16 != 0 || (uintptr_t)part % 16 != 0) return 3;
    return fwrite(small, 1, small_size, stdout) == small_size &&
                   fwrite(part, 1, part_size, stdout) == part_size
               ? 0
               : 1;
}
