/*
 * Hands out shared only if its end and both counts agree.
 */
#include "embedded.h"
#include "shared.h"

const unsigned char* shared_one(size_t* size) {
    *size = shared_size;
    return shared_end == shared + shared_size && shared_len == shared_size ? shared : NULL;
}
