/*
 * Gathers four embedded arrays into one table of names, bytes and count addresses, for callers to
 * loop over.
 */
#include "embedded.h"

#include "empty_bin.h"
#include "large.h"
#include "ranged.h"
#include "small_txt.h"

const struct embedded_file embedded_files[4] = {
    {"small.txt", small_txt, &small_txt_size},
    {"large", large, &large_size},
    {"empty.bin", empty_bin, &empty_bin_size},
    {"ranged", ranged, &ranged_size},
};
