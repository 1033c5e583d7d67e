/*
 * Converts text between UTF-8 and one process-wide character set, using iconv. The set's name is
 * shared state behind a mutex; each conversion takes a copy of it first, so no lock is held while
 * iconv runs. ASCII text and a UTF-8 set bypass iconv, and the rest goes through Convert, which
 * puts a replacement for what cannot be converted and can count these.
 */
#include "core/platform/code_page.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "core/platform/utf8.h"

namespace tarnwell {

namespace {

std::mutex codePageMutex;
std::string codePage = "UTF-8";

bool IsAscii(std::string_view text) {
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

bool IsUtf8Name(std::string_view charset) {
    return charset == "UTF-8" || charset == "utf-8" || charset == "UTF8" || charset == "utf8";
}

// Converts with iconv, putting `replacement` for each input character the target lacks or
// that is not valid in the source, and counting them in `replaced`.
std::string Convert(std::string_view text, const std::string& from, const std::string& to,
                    std::string_view replacement, bool sourceIsUtf8,
                    std::size_t* replaced = nullptr) {
    iconv_t converter = iconv_open(to.c_str(), from.c_str());
    // A charset iconv does not know gives the text back unconverted, with `replaced` left as it
    // was.
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    std::string result;
    char buffer[4096];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t status = iconv(converter, &in, &inLeft, &out, &outLeft);
        result.append(buffer, out - buffer);
        if (status != static_cast<std::size_t>(-1)) continue;
        // Only the buffer was full: iconv has moved `in` and `inLeft` past what it converted, so
        // the next round goes on from there.
        if (errno == E2BIG) continue;
        // An unconvertible or broken character: skip it whole and put the replacement.
        std::size_t skip = 1;
        // In UTF-8 the euro sign's three bytes give one replacement, not three; from another
        // source each bad byte gets its own.
        if (sourceIsUtf8) {
            std::size_t length = Utf8SequenceLength(std::string_view(in, inLeft));
            if (length) skip = length;
        }
        // A skip past the end would wrap the unsigned `inLeft` and keep the loop reading beyond
        // the text.
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        result += replacement;
        if (replaced) ++*replaced;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state the target needs at the end.
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(converter, nullptr, nullptr, &out, &outLeft);
    result.append(buffer, out - buffer);
    iconv_close(converter);
    return result;
}

}  // namespace

void InitializeAnsiCodePage() {
    const char* charset = nl_langinfo(CODESET);
    // nl_langinfo answers for the locale in force now, so setlocale has to come before this call.
    SetAnsiCodePage(charset && *charset ? charset : "ANSI_X3.4-1968");
}

void SetAnsiCodePage(std::string charset) {
    std::lock_guard lock(codePageMutex);
    codePage = std::move(charset);
}

std::string AnsiCodePage() {
    std::lock_guard lock(codePageMutex);
    return codePage;
}

std::string ToAnsiCodePage(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    const std::string target = AnsiCodePage();
    if (IsUtf8Name(target)) return RepairUtf8(utf8, "?");
    return Convert(utf8, "UTF-8", target + "//TRANSLIT", "?", true);
}

std::string AnsiCodePageToUtf8(std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    const std::string source = AnsiCodePage();
    // A byte that is no character becomes "?", as it does on the way out.
    if (IsUtf8Name(source)) return RepairUtf8(text, "?");
    std::size_t replaced = 0;
    std::string utf8 = Convert(text, source, "UTF-8", "?", false, &replaced);
    if (replaced != 0 && RepairUtf8(text, "") == text) return std::string(text);
    return utf8;
}

std::vector<std::string> CharactersWithoutExactForm(std::string_view utf8) {
    std::vector<std::string> missing;
    const std::string target = AnsiCodePage();
    if (IsAscii(utf8) || IsUtf8Name(target)) return missing;
    for (std::size_t at = 0; at < utf8.size();) {
        // At least 1, since a length of 0 for a broken byte would keep the loop in place.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(utf8.substr(at)), 1);
        const std::string_view character = utf8.substr(at, length);
        at += length;
        if (length == 1) continue;  // ASCII, or no character at all
        std::size_t replaced = 0;
        // Without //TRANSLIT, so that a character with only a near form fails and is counted.
        Convert(character, "UTF-8", target, "?", true, &replaced);
        if (replaced != 0 && std::find(missing.begin(), missing.end(), character) == missing.end())
            missing.emplace_back(character);
    }
    return missing;
}

}  // namespace tarnwell
