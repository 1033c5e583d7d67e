#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// The largest alignment a layout asks for: a page, the most that ELF, COFF and Mach-O
// linkers keep for a section everywhere.
inline constexpr std::uint32_t kLargestAlignment = 4096;

// Whether `align` is an alignment a layout takes: a power of two from 1 to 4096.
bool IsAlignment(std::uint64_t align);

// Whether `name` is a section name a layout takes: letters, digits, "_", "." and "$", with
// one "," between Mach-O's segment and section. Nothing in it needs quoting in C or in an
// assembler's directive.
bool IsSectionName(std::string_view name);

// A C form's header and trailer (of the table of forms, placeholders and all) with what
// `layout` adds: "static" before each declaration, the alignment and section as GCC's and
// Clang's attribute after the array's declarator, and after the length the size as size_t
// (<stddef.h> declares it) and the end pointer.
std::string LaidOutHeader(std::string_view header, const CLayout& layout);
std::string LaidOutTrailer(std::string_view trailer, const CLayout& layout);

}  // namespace tarnwell
