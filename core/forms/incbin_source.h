#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// The object formats whose assemblers the incbin source is spelled for: how sections,
// local labels and symbol types are written differs between them.
enum class ObjectFormat { Elf, Coff, MachO };

// "elf", "coff" or "macho", as --object-format and tarnwell_embed name them.
std::optional<ObjectFormat> ObjectFormatByName(std::string_view name);
inline constexpr char kObjectFormatNames[] = "elf, coff or macho";

// A C source whose top-level __asm__ has the assembler read a file itself (.incbin): the
// compiler never sees the bytes as text, so a file of any size compiles in the assembler's
// time. It declares and defines NAME, NAME_len, NAME_size and NAME_end as the declarations
// header does, all of them for the bytes of `range` in the file at `absolutePath`.
struct IncbinSource {
    std::string name;
    std::string absolutePath;  // UTF-8, as the assembler opens it
    ByteRange range;           // checked against the file by the caller
    ObjectFormat objectFormat = ObjectFormat::Elf;
    // The alignment (1 where 0), a section of its own, the zero after the bytes, and static:
    // local symbols, for a source included as a header by the one file that uses it.
    CLayout layout;
};

// The source's text. Raises ConversionError for a path the assembler cannot be given (one
// with a line break).
std::string IncbinSourceText(const IncbinSource& source);

// NAME.h for a definition in a C source of its own (incbin, or c-string and c-array with
// --size-and-end): the declarations only, for C and C++ alike, so that any number of files
// may include it.
std::string DeclarationsHeaderText(std::string_view name);

}  // namespace tarnwell
