#pragma once

#include <filesystem>
#include <string>

#include "core/platform/descriptor.h"

// Files the Win32 side writes aside before they are whole; not offered to the core.
namespace tarnwell {

// A new file in `folder`, named after `outputName` with our mark, open for reading, writing
// and renaming by us alone, and marked to be deleted: until UnmarkForDeletion, a failure, a
// kill or TerminateProcess leaves nothing of it. Invalid where the folder takes no new file.
Descriptor CreateStagedFile(const std::filesystem::path& folder, const std::wstring& outputName);

// A file in the system's temporary folder, deleted when closed whatever happens; invalid
// where the folder takes no new file.
Descriptor CreateTemporaryFile();

// Sets or clears the mark that deletes the file when its last handle closes.
bool MarkForDeletion(const Descriptor& file, bool deleted);

// Gives the open file the name `to` (a full path), over a file of that name where `replace`.
// Returns the system's error, or 0.
unsigned long RenameOpenFile(const Descriptor& file, const std::filesystem::path& to, bool replace);

}  // namespace tarnwell
