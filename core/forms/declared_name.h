#pragma once

#include <string>
#include <string_view>

#include "core/forms/conversion_options.h"

namespace tarnwell {

// The name a form declares when none is given: what standard input's text declares.
inline constexpr char kDefaultDeclaredName[] = "data";

// Whether the language of `format` takes `name` as the name its form declares: an ASCII
// identifier that is none of its reserved words, and not longer than it reads. Hex, dec and c
// declare nothing and take any name.
bool IsLegalName(OutputFormat format, std::string_view name);

// `text` made a name the language takes: characters other than ASCII letters, digits and
// "_" become "_" (one for each character of UTF-8), a leading digit gets "_" before it, and
// a reserved word gets "_" after it; one longer than the language reads is cut short. An empty text
// gives kDefaultDeclaredName.
std::string LegalName(OutputFormat format, std::string_view text);

// The name the form declares by default for the file at `inputPath`: its file name,
// extension included, made legal.
std::string DefaultDeclaredName(OutputFormat format, std::string_view inputPath);

}  // namespace tarnwell
