#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/forms/source_forms.h"

namespace tarnwell {

// The line of a form that breaks its lines by width (LineRule::AfterWidth, the c format): the
// form's line break follows the item that takes the line above the form's width. The length
// carries from chunk to chunk, so where the chunks end never changes the text.
struct WidthLine {
    explicit WidthLine(const SourceForm& form) : width(form.lineWidth), lineBreak(form.lineBreak) {}

    // Counts an item of `itemLength` characters that ends at `out`, and writes the line break
    // there when the item takes the line above the width. Returns where the text goes on.
    char* AfterItem(char* out, std::uint32_t itemLength) {
        length += itemLength;
        if (length <= width) return out;
        std::memcpy(out, lineBreak.data(), lineBreak.size());
        length = 0;
        return out + lineBreak.size();
    }

    std::uint32_t width;
    std::string_view lineBreak;
    std::uint32_t length = 0;  // of the line so far
};

}  // namespace tarnwell
