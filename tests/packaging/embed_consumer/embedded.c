#include "embedded.h"

#include "large.h"
#include "small_txt.h"

const struct embedded_file embedded_files[2] = {
    {"small.txt", small_txt, small_txt_len},
    {"large", large, large_len},
};
