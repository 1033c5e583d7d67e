/*
 * Checks UTF-8 one sequence at a time, and carries paths to and from it. RepairUtf8 walks its text
 * by the lengths Utf8SequenceLength returns.
 */
#include "core/platform/utf8.h"

namespace tarnwell {

std::size_t Utf8SequenceLength(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    if (n == 0) return 0;
    if (p[0] < 0x80) return 1;
    // The bound is tested before the byte is read, so a sequence cut off by the end of the text
    // counts as invalid.
    auto continuation = [&](std::size_t i) { return i < n && (p[i] & 0xC0) == 0x80; };
    // The leads C0 and C1 could only begin overlong forms of ASCII, so they fall through to 0.
    if (p[0] >= 0xC2 && p[0] <= 0xDF) return continuation(1) ? 2 : 0;
    if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        if (!continuation(1) || !continuation(2)) return 0;
        if (p[0] == 0xE0 && p[1] < 0xA0) return 0;   // overlong
        if (p[0] == 0xED && p[1] >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
        // Below F0 90 the value would fit in three bytes; from F4 90 on it would lie past
        // U+10FFFF.
        if (p[0] == 0xF0 && p[1] < 0x90) return 0;
        if (p[0] == 0xF4 && p[1] >= 0x90) return 0;
        return 4;
    }
    return 0;
}

std::string RepairUtf8(std::string_view text, std::string_view replacement) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            result += replacement;
            length = 1;
        } else {
            result.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return result;
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace tarnwell
