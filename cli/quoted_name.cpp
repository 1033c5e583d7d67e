/*
 * Quotes names for messages by walking them one character at a time, with PrintableLength deciding
 * how far each step goes. QuotedName scans once to choose between double and single quotes, then
 * builds the single-quoted form with escaped pieces where needed. QuotedPathInMessage keeps plain
 * double quotes and falls back on QuotedName.
 */
#include "cli/quoted_name.h"

#include <cwchar>
#include <cwctype>

namespace tarnwell::cli {

namespace {

// The length of the printable character at the start of `text`, or 0 when its first byte
// is a control character or no part of a printable character.
std::size_t PrintableLength(std::string_view text) {
    // Needs a text that is not empty; the loops here call it only while bytes remain.
    const auto first = static_cast<unsigned char>(text.front());
    if (first < 0x80) return first >= 0x20 && first != 0x7F ? 1 : 0;
    std::mbstate_t state{};
    wchar_t character = 0;
    const std::size_t length = std::mbrtowc(&character, text.data(), text.size(), &state);
    // For an invalid or cut-off sequence mbrtowc returns (size_t)-1 or -2, both larger than any
    // text, so the length test catches them as well.
    if (length == 0 || length > text.size() || !std::iswprint(static_cast<wint_t>(character)))
        return 0;
    return length;
}

// A byte inside $'...', as bash reads it back.
void AppendEscaped(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\a':
            out += "\\a";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        case '\v':
            out += "\\v";
            return;
    }
    // Always three octal digits, so that a digit following in the name is not read as part of the
    // escape: byte 0x1B gives 0, 3, 3.
    out += '\\';
    out += static_cast<char>('0' + (byte >> 6));
    out += static_cast<char>('0' + ((byte >> 3) & 7));
    out += static_cast<char>('0' + (byte & 7));
}

// Leaves out what a shell may still interpret inside double quotes, such as $ and the backquote,
// but also harmless signs: a name with a quote and a dot gets single quotes.
bool IsPlainInDoubleQuotes(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || c == ' ' || c == '\'' || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string QuotedName(std::string_view name) {
    bool hasQuote = false;
    bool plainInDoubleQuotes = true;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = PrintableLength(name.substr(at));
        if (length == 0) {
            plainInDoubleQuotes = false;
            break;
        }
        hasQuote = hasQuote || name[at] == '\'';
        plainInDoubleQuotes = plainInDoubleQuotes && IsPlainInDoubleQuotes(name[at]);
        at += length;
    }
    // As coreutils does, a quote among letters is shown the way one would type it.
    if (hasQuote && plainInDoubleQuotes) {
        std::string quoted(1, '"');
        quoted.append(name).append(1, '"');
        return quoted;
    }

    // The pieces join without a gap: a, newline, b becomes 'a'$'\n''b'. Adjacent escaped bytes
    // share one $'...' piece, and an empty name gives ''.
    std::string out = "'";
    bool inEscapes = false;  // within $'...'
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = PrintableLength(name.substr(at));
        if (length == 0) {
            if (!inEscapes) out += "'$'";
            inEscapes = true;
            AppendEscaped(out, static_cast<unsigned char>(name[at]));
            // Only one byte is passed over, so a valid character right after a stray byte is still
            // recognised.
            ++at;
            continue;
        }
        if (inEscapes) out += "''";
        inEscapes = false;
        if (name[at] == '\'')
            out += "'\\''";
        else
            out.append(name.substr(at, length));
        at += length;
    }
    out += '\'';
    return out;
}

std::string QuotedPathInMessage(std::string_view path) {
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = PrintableLength(path.substr(at));
        if (length == 0) return QuotedName(path);
        at += length;
    }
    std::string quoted(1, '"');
    quoted.append(path).append(1, '"');
    return quoted;
}

}  // namespace tarnwell::cli
