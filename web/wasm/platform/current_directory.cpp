// The browser's side of CurrentDirectory (core/platform/system_failure.h). A page names no
// file by its path, so no message of the core needs a folder to make a path whole.
#include "core/platform/system_failure.h"

namespace tarnwell {

std::filesystem::path CurrentDirectory() { return "/"; }

}  // namespace tarnwell
