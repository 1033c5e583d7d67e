/*
 * Decides whether a form's language takes a name, and turns any text into one that it takes. The
 * rules come from the form's row: its reserved words, whether their case matters, and its length
 * limit. The repair ends by asking the same check that judges names given from outside, so the two
 * cannot disagree.
 */
#include "core/forms/declared_name.h"

#include <algorithm>

#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"
#include "core/text/characters.h"

namespace tarnwell {

namespace {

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
    if (!form.DeclaresName()) return true;
    const std::size_t longest = form.names.longest;
    // The test for empty comes first because front() needs a character; a limit of 0 means none.
    return !name.empty() && (longest == 0 || name.size() <= longest) &&
           !IsDecimalDigit(name.front()) &&
           std::all_of(name.begin(), name.end(), IsWordCharacter) && !IsReserved(form.names, name);
}

std::string LegalName(OutputFormat format, std::string_view text) {
    if (text.empty()) return kDefaultDeclaredName;
    std::string name;
    for (const char c : text) {
        // A UTF-8 character's continuation bytes add nothing to the "_" of its first byte.
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
        name += IsWordCharacter(c) ? c : '_';
    }
    // Reached when the text held nothing but continuation bytes.
    if (name.empty()) name.push_back('_');
    // "2x.bin" has become "2x_bin" by now and ends as "_2x_bin".
    if (IsDecimalDigit(name.front())) name = std::string(1, '_').append(name);
    // No reserved word is as long as a limit: the "_" below never takes a name past it.
    const std::size_t longest = FormOf(format).names.longest;
    // The cut follows the leading "_", so that it counts toward the limit.
    if (longest != 0 && name.size() > longest) name.resize(longest);
    while (!IsLegalName(format, name)) name += '_';
    return name;
}

std::string DefaultDeclaredName(OutputFormat format, std::string_view inputPath) {
    return LegalName(format, FileNameOf(inputPath));
}

}  // namespace tarnwell
