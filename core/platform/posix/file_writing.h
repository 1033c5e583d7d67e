#pragma once

#include <cstdint>
#include <string_view>

// What the POSIX side's output files share; not offered to the core.
namespace tarnwell {

// Writes every byte to an open descriptor, or raises a Write failure.
void WriteAll(int fd, std::string_view text);

// Why a text of `textSize` bytes cannot be written to the open file `fd` (EFBIG past the
// file-size limit, ENOSPC past the room on its disk, counting `freedBytes` that emptying
// a file there gives back), or 0 when it can or the system cannot say.
int ReasonTextWillNotFit(int fd, std::uint64_t textSize, std::uint64_t freedBytes);

}  // namespace tarnwell
