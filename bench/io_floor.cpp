// The floor of a conversion's own input and output: reads a file a chunk at a time, as the
// converter does, and writes a text of the given size made of nothing (a buffer of blanks),
// to a new file. No encoding: the time left is the kernel's, which no encoder can beat.
// Usage: io_floor INPUT OUTPUT TEXT_BYTES
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: io_floor INPUT OUTPUT TEXT_BYTES\n", stderr);
        return 2;
    }
    const int in = open(argv[1], O_RDONLY | O_CLOEXEC);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        std::perror("io_floor: open");
        return 1;
    }
    unsigned long long left = std::strtoull(argv[3], nullptr, 10);
    // The converter's steps: 128 KiB of input, and about four times as much text.
    std::vector<char> bytes(128 << 10);
    std::vector<char> text(512 << 10, ' ');
    for (;;) {
        const ssize_t got = read(in, bytes.data(), bytes.size());
        if (got < 0) {
            std::perror("io_floor: read");
            return 1;
        }
        if (got == 0) break;
    }
    while (left > 0) {
        const std::size_t step = left < text.size() ? left : text.size();
        const ssize_t put = write(out, text.data(), step);
        if (put <= 0) {
            std::perror("io_floor: write");
            return 1;
        }
        left -= static_cast<unsigned long long>(put);
    }
    return close(out) == 0 ? 0 : 1;
}
