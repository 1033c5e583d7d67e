#include "core/forms/declared_name.h"

#include <algorithm>

#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"

namespace tarnwell {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

bool IsIdentifierCharacter(char c) {
    return IsAsciiDigit(c) || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsReserved(const NameRules& rules, std::string_view name) {
    return std::any_of(rules.reserved.begin(), rules.reserved.end(), [&](std::string_view word) {
        if (rules.caseSensitive) return word == name;
        return std::equal(word.begin(), word.end(), name.begin(), name.end(),
                          [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
    });
}

}  // namespace

bool IsLegalName(OutputFormat format, std::string_view name) {
    const SourceForm& form = FormOf(format);
    if (form.takesPrefix) return true;
    return !name.empty() && !IsAsciiDigit(name.front()) &&
           std::all_of(name.begin(), name.end(), IsIdentifierCharacter) &&
           !IsReserved(form.names, name);
}

std::string LegalName(OutputFormat format, std::string_view text) {
    if (text.empty()) return kDefaultDeclaredName;
    std::string name;
    for (const char c : text) {
        // A UTF-8 character's continuation bytes add nothing to the "_" of its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        name += IsIdentifierCharacter(c) ? c : '_';
    }
    if (name.empty()) name.push_back('_');
    if (IsAsciiDigit(name.front())) name = std::string(1, '_').append(name);
    while (!IsLegalName(format, name)) name += '_';
    return name;
}

std::string DefaultDeclaredName(OutputFormat format, std::string_view inputPath) {
    return LegalName(format, FileNameOf(inputPath));
}

}  // namespace tarnwell
