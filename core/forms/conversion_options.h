#pragma once

#include <cstdint>
#include <optional>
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

// The part of the input that is converted: `offset` bytes passed over, then `length` bytes,
// or all that follow. A range that reaches past the input's end is an error, not a
// shorter text: an embedded resource cut short would go unnoticed.
struct ByteRange {
    std::uint64_t offset = 0;
    std::optional<std::uint64_t> length;

    bool IsWhole() const { return offset == 0 && !length; }
    // Whether the range lies within an input of `size` bytes.
    bool FitsIn(std::uint64_t size) const {
        return offset <= size && (!length || *length <= size - offset);
    }
};

// What the C forms (c-array, c-string) declare around the bytes, for code that needs more
// than xxd's array and length. The defaults write the forms as they have always been.
struct CLayout {
    std::uint32_t align = 0;  // a power of two up to 4096; 0: the compiler's own
    std::string section;      // empty: the compiler's
    bool nul = false;         // a zero after the bytes that the counts leave out
    bool sizeAndEnd = false;  // size_t NAME_size and NAME_end beside NAME_len
    bool internal = false;    // static: each file that includes the text has its own

    bool IsDefault() const {
        return align == 0 && section.empty() && !nul && !sizeAndEnd && !internal;
    }
};

struct ConversionOptions {
    OutputFormat format = OutputFormat::Hex;
    bool addPrefix = false;
    // UTF-8; converted to the ANSI code page when the text is made.
    std::string prefix = "&H";
    // The identifier the form declares; empty: the form's default, "data".
    std::string name = {};
    ByteRange range = {};
    CLayout layout = {};
};

}  // namespace tarnwell
