#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnwell {

// The one error type of the conversion core: it carries the message the user sees, made from
// the texts of messages.h.
class ConversionError : public std::runtime_error {
  public:
    // A message that names no file.
    explicit ConversionError(const std::string& message);
    // "<words> "<full path>". <reason>", as "Cannot open file ...".
    ConversionError(std::string_view words, const std::filesystem::path& path, std::string reason);

    // The file the message names, made absolute and tidied, or nothing.
    const std::optional<std::filesystem::path>& path() const { return path_; }

    // The message with the file shown as `show` gives it; `show` returns all that stands
    // where what() has `"<full path>"`, quotes included. The same as what() for a message
    // that names no file.
    std::string MessageShowingPath(
        const std::function<std::string(const std::filesystem::path&)>& show) const;

  private:
    std::optional<std::filesystem::path> path_;
    std::string words_;
    std::string reason_;
};

// The path made absolute against the current directory and lexically normalised, as
// UTF-8 for a message (bytes that are not UTF-8 become U+FFFD). An empty path stays empty.
std::string FullPathForMessage(const std::filesystem::path& path);

// The "Out of memory" error, made once when the program starts so that raising it
// never needs memory of its own.
const ConversionError& OutOfMemoryError();
[[noreturn]] void ThrowOutOfMemory();

}  // namespace tarnwell
