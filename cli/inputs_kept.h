#pragma once

#include "cli/command_line.h"

namespace tarnwell::cli {

// -O writes each input's text to its proposed name: raises UsageError when one of those
// names is one of the inputs, by its path or as the same file (a hard or symbolic link), so
// that no input is replaced before it is read. Looks at the file system as it is now.
void CheckNoInputIsAnOutput(const CommandLine& command);

}  // namespace tarnwell::cli
