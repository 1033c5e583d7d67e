/*
 * Ends a message with a full stop, judging by its last byte alone.
 */
#include "core/text/error_text.h"

namespace tarnwell {

std::string WithClosingFullStop(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace tarnwell
