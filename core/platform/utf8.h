#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarnwell {

inline constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text);

// Valid UTF-8 kept, every byte that is not part of a valid sequence replaced.
std::string RepairUtf8(std::string_view text, std::string_view replacement);

// A path's name as UTF-8 text, and back. POSIX names are bytes and pass unchanged, whatever
// they hold; Windows names are UTF-16 and convert.
std::string PathToUtf8(const std::filesystem::path& path);
std::filesystem::path PathFromUtf8(std::string_view utf8);

}  // namespace tarnwell
