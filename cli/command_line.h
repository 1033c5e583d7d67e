#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/forms/conversion_options.h"
#include "core/forms/incbin_source.h"

namespace tarnwell::cli {

// The path that stands for standard input (as INPUT) or standard output (as -o OUTPUT).
inline constexpr char kStandardStream[] = "-";

// The forms made from an input's path and name rather than from its bytes, which the command
// line alone offers: the window and the page convert bytes.
enum class PathForm {
    None,
    Incbin,   // -f incbin: a C source whose __asm__ has the assembler read the file
    CHeader,  // -f c-header: the declarations of what incbin (or --size-and-end) defines
};

struct CommandLine {
    OutputFormat format = OutputFormat::Hex;
    std::optional<std::string> prefix;      // as given, in the locale's character set
    std::optional<std::string> name;        // -N: what a source form declares
    std::optional<std::string> outputPath;  // -o, unless it is "-" (standard output)
    bool outputToDefaultName = false;       // -O
    bool noClobber = false;                 // -n: an existing output is left alone
    bool reverse = false;                   // -r: text back into bytes
    // At least one; "-" is standard input. Several only with -O.
    std::vector<std::string> inputPaths;
    bool showHelp = false;
    bool showVersion = false;
    bool printName = false;  // --print-name: the name a form declares for each INPUT
    ByteRange range;         // -s, -l: the part of each INPUT converted
    CLayout layout;          // --align, --section, --nul, --size-and-end, --static
    // With a path form, `format` is c-string, whose rules name what it declares.
    PathForm pathForm = PathForm::None;
    std::optional<ObjectFormat> objectFormat;  // --object-format, for -f incbin
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Parses the arguments (without the program name) with getopt_long. Raises UsageError, with
// getopt's own message where getopt finds the fault, when they do not fit the usage.
// Not thread-safe: getopt keeps its state in globals.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr char kUsage[] =
    "Usage: tarnwell-convert [-f hex|dec|c] [-p TEXT] [-s OFFSET] [-l LENGTH] [-n]\n"
    "                        [-o OUTPUT] [INPUT]\n"
    "  or:  tarnwell-convert -f FORM [-N NAME] [LAYOUT...] [-s OFFSET] [-l LENGTH]\n"
    "                        [-n] [-o OUTPUT] [INPUT]\n"
    "  or:  tarnwell-convert [-f FORMAT] [-p TEXT] [-N NAME] [-n] -O INPUT...\n"
    "  or:  tarnwell-convert -f incbin [-N NAME] [LAYOUT...] [--object-format OBJECT]\n"
    "                        [-s OFFSET] [-l LENGTH] [-n] [-o OUTPUT] INPUT\n"
    "  or:  tarnwell-convert -f c-header [-N NAME] [-n] [-o OUTPUT] [INPUT]\n"
    "  or:  tarnwell-convert -r [-f FORMAT] [-p TEXT] [-n] [-o OUTPUT] [INPUT]\n"
    "  or:  tarnwell-convert --print-name -f FORM [-N NAME] [INPUT...]";

std::string HelpText();

// The text of a path form for `inputPath`. Raises ConversionError where the input is no
// regular file (incbin) or the range reaches past its end.
std::string PathFormText(const CommandLine& command, const std::string& inputPath);

// The name a source form declares for `inputPath`: -N's, else the input's default name, or
// "data" for standard input.
std::string DeclaredName(const CommandLine& command, const std::string& inputPath);

// The name -O writes the text of `inputPath` to: with the name the form declares for it.
std::string ProposedOutputName(const CommandLine& command, const std::string& inputPath);

}  // namespace tarnwell::cli
