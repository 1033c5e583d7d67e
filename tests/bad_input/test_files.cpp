/*
 * Makes large or random test input cheaply and spells bytes as hex digits without calling the
 * converter.
 */
#include "tests/bad_input/test_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace tarnwell::testing {

void MakeSparseFile(const std::filesystem::path& path, std::uint64_t size) {
    // truncate needs an existing file; growing an empty one makes it read as zeros.
    WriteFile(path, "");
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0)
        throw std::system_error(errno, std::generic_category(), "truncate");
}

std::string RandomBytes(std::size_t count, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    // The standard fixes mt19937's sequence, so a seed gives the same bytes everywhere.
    for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
    return bytes;
}

std::string HexDigits(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    // Unsigned, so 0xFF shifts to index 15 and not to a negative one.
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

}  // namespace tarnwell::testing
