/* The embedded files, as the library offers them to the rest of the program. */
#ifndef EMBEDDED_H
#define EMBEDDED_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct embedded_file {
    const char* name;
    const unsigned char* bytes;
    /* A count defined in another object is no constant: the table holds where it is. */
    const size_t* length;
};

extern const struct embedded_file embedded_files[4];

/* The bytes of shared.txt that two libraries embed, each under the name "shared" and with
   internal linkage, and their count; NULL where the counts or the end are wrong. */
const unsigned char* shared_one(size_t* size);
const unsigned char* shared_two(size_t* size);

/* What is wrong with the layout the headers promise (alignment, counts, end), as seen from
   C and from C++; NULL when nothing is. */
const char* embedded_layout_problem(void);
const char* embedded_view_problem(void);

#ifdef __cplusplus
}
#endif

#endif
