#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/system_failure.h"
#include "core/text/conversion_error.h"

// The texts the conversion core shows the user, each written once here, and how they are
// shaped into the message of a ConversionError. The decoders' messages about the text they
// read stay with the readers that find the faults.
namespace tarnwell {

inline constexpr char kOutOfMemoryMessage[] = "Out of memory";
inline constexpr char kInputTooLargeMessage[] = "Out of memory while expanding memory stream";
inline constexpr char kReadErrorMessage[] = "Stream read error";
inline constexpr char kWriteErrorMessage[] = "Stream write error";
// A form that states the number of bytes before them found another number at the end.
inline constexpr char kInputChangedMessage[] = "The input changed while it was read";

// "Cannot open file "<full path>". <reason>" and "Cannot create file "<full path>". <reason>"
inline constexpr char kCannotOpenFileWords[] = "Cannot open file";
inline constexpr char kCannotCreateFileWords[] = "Cannot create file";
// Standard input has no path of its own; its messages name it so.
inline constexpr char kStandardInputName[] = "standard input";
// The reason given when another process holds a conflicting lock on a file.
inline constexpr char kFileInUseDescription[] = "The file is in use by another process";
// The reason given when a file of known size ends before it while it is read.
inline constexpr char kEndedEarlyDescription[] = "The file became shorter while it was read";

// A range of the input that reaches past its end: "Cannot read 10 bytes from offset 90 of
// "<full path>". It holds 95 bytes", or "Cannot seek to offset 120 of ..." for a range
// without a length. Standard input is named so where `path` is empty.
ConversionError RangePastEndError(const std::optional<std::filesystem::path>& path,
                                  std::uint64_t size, std::uint64_t offset,
                                  std::optional<std::uint64_t> length);

// The message as shown to the user: a full stop is added unless the message is empty or
// already ends in a full stop or a character below it (a blank, "!", a quote, ")", ",").
std::string WithClosingFullStop(std::string_view message);

// The user's message for a failure the platform layer reports: "Cannot open file "…". No
// such file or directory", "Stream write error. No space left on device" and the like.
ConversionError ErrorFor(const SystemFailure& failure);

// Runs `work`, raising the platform's failures as the ConversionError the user sees and a
// failed allocation as "Out of memory".
void RaisingConversionErrors(const std::function<void()>& work);

}  // namespace tarnwell
