#pragma once

// The texts the conversion core shows the user, each written once here.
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

}  // namespace tarnwell
