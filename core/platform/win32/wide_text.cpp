#include "core/platform/win32/wide_text.h"

#include <windows.h>

#include <limits>

namespace tarnwell {

std::wstring ToWide(std::string_view text, unsigned codePage) {
    std::wstring wide;
    // Converted in pieces that an int counts; a piece never ends inside a character, since
    // UTF-8 and the double-byte code pages re-synchronise at the next character.
    constexpr std::size_t kPiece = std::numeric_limits<int>::max() / 4;
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), kPiece);
        if (length < text.size() && codePage == CP_UTF8)
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
        const int bytes = static_cast<int>(length);
        const int needed = MultiByteToWideChar(codePage, 0, text.data(), bytes, nullptr, 0);
        const std::size_t at = wide.size();
        wide.resize(at + static_cast<std::size_t>(needed));
        MultiByteToWideChar(codePage, 0, text.data(), bytes, wide.data() + at, needed);
        text.remove_prefix(length);
    }
    return wide;
}

std::string FromWide(std::wstring_view text, unsigned codePage) {
    std::string narrow;
    constexpr std::size_t kPiece = std::numeric_limits<int>::max() / 4;
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), kPiece);
        // Never between the two halves of a surrogate pair.
        if (length < text.size() && text[length] >= 0xDC00 && text[length] <= 0xDFFF) --length;
        const int units = static_cast<int>(length);
        const int needed =
            WideCharToMultiByte(codePage, 0, text.data(), units, nullptr, 0, nullptr, nullptr);
        const std::size_t at = narrow.size();
        narrow.resize(at + static_cast<std::size_t>(needed));
        WideCharToMultiByte(codePage, 0, text.data(), units, narrow.data() + at, needed, nullptr,
                            nullptr);
        text.remove_prefix(length);
    }
    return narrow;
}

}  // namespace tarnwell
