#pragma once

#include <string>

namespace tarnwell {

enum class OutputFormat { Hex, Dec, CByteArray };

struct ConversionOptions {
    OutputFormat format = OutputFormat::Hex;
    bool addPrefix = false;
    // UTF-8; converted to the ANSI code page when the text is made.
    std::string prefix = "&H";
};

}  // namespace tarnwell
