/* Prints the SHA-256 of each embedded file, as sha256sum does, once the layout checks; then
   that of shared.txt, as the first static library embeds it. */
#include <stdio.h>

#include <openssl/evp.h>

#include "embedded.h"

static int print_sha256(const unsigned char* bytes, size_t length, const char* name) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes, length, digest, &size, EVP_sha256(), NULL)) return 0;
    for (unsigned int i = 0; i < size; ++i) printf("%02x", digest[i]);
    printf("  %s\n", name);
    return 1;
}

int main(void) {
    const char* problem = embedded_layout_problem();
    if (!problem) problem = embedded_view_problem();
    if (problem) {
        fprintf(stderr, "%s\n", problem);
        return 1;
    }
    for (int file = 0; file < 4; ++file)
        if (!print_sha256(embedded_files[file].bytes, *embedded_files[file].length,
                          embedded_files[file].name))
            return 1;
    size_t shared_size = 0;
    const unsigned char* shared = shared_one(&shared_size);
    return print_sha256(shared, shared_size, "shared.txt") ? 0 : 1;
}
