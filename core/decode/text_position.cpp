#include "core/decode/text_position.h"

#include "core/text/conversion_error.h"

namespace tarnwell {

void FailAt(TextPosition where, const std::string& what) {
    throw ConversionError("line " + std::to_string(where.line) + ", column " +
                          std::to_string(where.column) + ": " + what + ".");
}

}  // namespace tarnwell
