#pragma once

#include <string>

namespace tarnwell {

enum class OutputFormat {
    Hex,
    Dec,
    CByteArray,
    CArray,
    Cpp,
    Rust,
    Python,
    Go,
    CSharp,
    Java,
    Js,
    Pascal,
    CString,
};

struct ConversionOptions {
    OutputFormat format = OutputFormat::Hex;
    bool addPrefix = false;
    // UTF-8; converted to the ANSI code page when the text is made.
    std::string prefix = "&H";
    // The identifier the form declares; empty: the form's default, "data".
    std::string name = {};
};

}  // namespace tarnwell
