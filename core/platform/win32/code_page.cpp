/*
 * Converts text between UTF-8 and one code page shared by the whole process, mostly by way of
 * UTF-16. The page is UTF-8 until InitializeAnsiCodePage or SetAnsiCodePage replaces it under
 * codePageMutex. Each conversion takes a single copy through CurrentCodePage, so a change made
 * meanwhile cannot mix two pages in one result.
 */
#include "core/platform/code_page.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "core/platform/utf8.h"
#include "core/platform/win32/wide_text.h"

namespace tarnwell {

namespace {

// US-ASCII, the C locale's: Windows' conversion would strip the high bit of other bytes.
constexpr unsigned kAscii = 20127;

std::mutex codePageMutex;
unsigned codePage = CP_UTF8;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The code page a character set's name stands for: "CP1252", "windows-1252", "1252",
// "UTF-8", and the few other names the tests and the POSIX side use.
unsigned CodePageNamed(const std::string& name) {
    const std::string upper = Upper(name);
    if (upper == "UTF-8" || upper == "UTF8") return CP_UTF8;
    if (upper == "ANSI_X3.4-1968" || upper == "ASCII" || upper == "US-ASCII") return kAscii;
    if (upper == "ISO-8859-1" || upper == "LATIN1") return 28591;
    if (upper == "SHIFT_JIS" || upper == "SJIS") return 932;
    // The empty lead comes last and fits any name, which lets a bare "1252" through. For
    // "WINDOWS-1252" the first lead does not fit, the second leaves "1252", and the result is
    // 1252.
    for (const std::string_view lead : {"CP", "WINDOWS-", ""}) {
        if (!upper.starts_with(lead)) continue;
        const std::string digits = upper.substr(lead.size());
        // Five digits at most keep std::stoul within range, so "CP123456" is an unknown name
        // rather than an exception.
        if (!digits.empty() && digits.size() <= 5 &&
            std::all_of(digits.begin(), digits.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return static_cast<unsigned>(std::stoul(digits));
    }
    // Stands for a name that was not recognised; SetAnsiCodePage puts the system's own page in its
    // place.
    return CP_ACP;
}

unsigned CurrentCodePage() {
    std::lock_guard lock(codePageMutex);
    return codePage;
}

}  // namespace

void InitializeAnsiCodePage() {
    std::lock_guard lock(codePageMutex);
    codePage = GetACP();
}

void SetAnsiCodePage(std::string charset) {
    const unsigned named = CodePageNamed(charset);
    std::lock_guard lock(codePageMutex);
    // The real number is stored, not CP_ACP, so that AnsiCodePage can name it and the comparisons
    // with CP_UTF8 hold where the system's page is UTF-8.
    codePage = named == CP_ACP ? GetACP() : named;
}

std::string AnsiCodePage() {
    const unsigned current = CurrentCodePage();
    return current == CP_UTF8 ? "UTF-8" : "CP" + std::to_string(current);
}

std::string ToAnsiCodePage(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    // Done before the early return below, so the result is valid UTF-8 when the page is UTF-8 too.
    const std::string repaired = RepairUtf8(utf8, "?");
    const unsigned target = CurrentCodePage();
    if (target == CP_UTF8) return repaired;
    // WideCharToMultiByte's own best fit, and "?" for a character with none, as the window's
    // ANSI calls write it.
    return FromWide(Utf8ToWide(repaired), target);
}

std::string AnsiCodePageToUtf8(std::string_view text) {
    // Empty text leaves here as well; MultiByteToWideChar further down would fail on a length of
    // 0.
    if (IsAscii(text)) return std::string(text);
    const unsigned source = CurrentCodePage();
    if (source == CP_UTF8) return RepairUtf8(text, "?");
    // Text that is no text in the code page but is UTF-8 is taken as UTF-8.
    if (source == kAscii) {
        // With an empty replacement invalid bytes are dropped, so the result equals the text only
        // if all of it was valid.
        if (RepairUtf8(text, "") == text) return std::string(text);
        std::string ascii(text);
        for (char& c : ascii)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return ascii;
    }
    const int bytes = static_cast<int>(text.size());
    // The code page has the first say. In 1252 the bytes C3 A9 are two good characters and are
    // read as such, though they are also UTF-8 for one. In 932 the bytes E3 81 82 end in half a
    // character, so the call returns 0 and the text is kept as UTF-8.
    if (MultiByteToWideChar(source, MB_ERR_INVALID_CHARS, text.data(), bytes, nullptr, 0) == 0 &&
        RepairUtf8(text, "") == text)
        return std::string(text);
    return RepairUtf8(WideToUtf8(ToWide(text, source)), "?");
}

std::vector<std::string> CharactersWithoutExactForm(std::string_view utf8) {
    std::vector<std::string> missing;
    const unsigned target = CurrentCodePage();
    // UTF-8 has a form for every character, and WideCharToMultiByte refuses a usedDefault pointer
    // for that page.
    if (IsAscii(utf8) || target == CP_UTF8) return missing;
    for (std::size_t at = 0; at < utf8.size();) {
        // At least 1, or an invalid byte, whose length is 0, would keep the loop in place forever.
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(utf8.substr(at)), 1);
        const std::string_view character = utf8.substr(at, length);
        at += length;
        if (length == 1) continue;  // ASCII, or no character at all
        const std::wstring wide = Utf8ToWide(character);
        BOOL usedDefault = FALSE;
        char out[16];
        // Without best fit, a character that has only a lookalike in the page sets usedDefault and
        // is listed, although ToAnsiCodePage would write the lookalike.
        const int written = WideCharToMultiByte(target, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                static_cast<int>(wide.size()), out, sizeof out,
                                                nullptr, &usedDefault);
        if ((written == 0 || usedDefault) &&
            std::find(missing.begin(), missing.end(), character) == missing.end())
            missing.emplace_back(character);
    }
    return missing;
}

}  // namespace tarnwell
