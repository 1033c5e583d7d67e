#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/conversion_options.h"

namespace tarnwell::cli {

struct CommandLine {
    OutputFormat format = OutputFormat::Hex;
    std::optional<std::string> prefix;      // as given, in the locale's character set
    std::optional<std::string> outputPath;  // -o
    bool outputToDefaultName = false;       // -O
    std::string inputPath;                  // "-" is standard input
    bool showHelp = false;
    bool showVersion = false;
};

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Raises UsageError when the arguments do not fit the usage.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

inline constexpr char kUsage[] =
    "Usage: tarnwell-convert [-f hex|dec|c] [-p TEXT] [-o OUTPUT | -O] INPUT";

std::string HelpText();

}  // namespace tarnwell::cli
