/* The embedded files, as one translation unit offers them to the rest of the program. */
#ifndef EMBEDDED_H
#define EMBEDDED_H

struct embedded_file {
    const char* name;
    const unsigned char* bytes;
    unsigned long length;
};

extern const struct embedded_file embedded_files[2];

#endif
