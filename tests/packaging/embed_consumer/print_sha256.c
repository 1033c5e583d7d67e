/* Prints the SHA-256 of each embedded file, as sha256sum does, once the layout checks. */
#include <stdio.h>

#include <openssl/evp.h>

#include "embedded.h"

int main(void) {
    const char* problem = embedded_layout_problem();
    if (!problem) problem = embedded_view_problem();
    if (problem) {
        fprintf(stderr, "%s\n", problem);
        return 1;
    }
    for (int file = 0; file < 3; ++file) {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (!EVP_Digest(embedded_files[file].bytes, *embedded_files[file].length, digest, &size,
                        EVP_sha256(), NULL))
            return 1;
        for (unsigned int i = 0; i < size; ++i) printf("%02x", digest[i]);
        printf("  %s\n", embedded_files[file].name);
    }
    return 0;
}
