/*
 * Checks the alignment and section name that a layout may ask for, and works the layout's extras
 * into a C form's header and trailer. Both texts are edited as templates, with {name} and {count}
 * left in place for a later substitution. The layout's values are pasted in as they stand, so they
 * need to pass the two checks first.
 */
#include "core/forms/c_layout.h"

#include <algorithm>
#include <bit>

namespace tarnwell {

namespace {

constexpr std::string_view kDeclaration = "const ";
constexpr std::string_view kArrayDeclarator = "{name}[]";

bool IsSectionCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '$';
}

// `text` with "static " before every declaration that starts a line.
std::string Internal(std::string_view text) {
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a line break makes find return npos, and the minimum then takes the
        // text's end. Empty text never enters the loop, so size() - 1 cannot wrap.
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = text.substr(at, end - at);
        if (line.starts_with(kDeclaration)) result += "static ";
        result += line;
        at = end;
    }
    return result;
}

}  // namespace

bool IsAlignment(std::uint64_t align) {
    return align != 0 && align <= kLargestAlignment && std::has_single_bit(align);
}

bool IsSectionName(std::string_view name) {
    const std::size_t comma = name.find(',');
    const auto isPart = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), IsSectionCharacter);
    };
    // "__TEXT,__const" passes as two parts; a second comma fails, since it falls in the latter
    // part.
    if (comma == std::string_view::npos) return isPart(name);
    return isPart(name.substr(0, comma)) && isPart(name.substr(comma + 1));
}

std::string LaidOutHeader(std::string_view header, const CLayout& layout) {
    std::string text(header);
    std::string attributes;
    // Alignment 16 with section ".x" gives aligned(16), section(".x") within one attribute.
    if (layout.align != 0) attributes = "aligned(" + std::to_string(layout.align) + ")";
    if (!layout.section.empty())
        attributes += (attributes.empty() ? "" : ", ") + ("section(\"" + layout.section + "\")");
    if (!attributes.empty()) {
        const std::size_t declarator = text.find(kArrayDeclarator);
        if (declarator != std::string::npos)
            text.insert(declarator + kArrayDeclarator.size(),
                        " __attribute__((" + attributes + "))");
    }
    if (layout.internal) text = Internal(text);
    if (layout.sizeAndEnd) text.insert(0, "#include <stddef.h>\n\n");
    return text;
}

std::string LaidOutTrailer(std::string_view trailer, const CLayout& layout) {
    std::string text(trailer);
    if (layout.sizeAndEnd)
        text +=
            "const size_t {name}_size = {count};\n"
            "const unsigned char *const {name}_end = {name} + {count};\n";
    // Comes after the size and end lines are added, so that they turn static too.
    return layout.internal ? Internal(text) : text;
}

}  // namespace tarnwell
