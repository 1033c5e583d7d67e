#pragma once

#include <QString>

namespace tarnwell {

inline constexpr char kWindowCaption[] = "Tarnwell Converter v1.2";
inline constexpr char kSaveDialogTitle[] = "Choose where to save output file";
inline constexpr char kConvertedCaption[] = "File Converted";
inline constexpr char kConvertedText[] =
    "File has been converted!\r\n\r\nWould you like to open the output file?";
inline constexpr char kAboutCaption[] = "Vellicor Tarnwell Converter";

// The About box's twelve lines, joined by CR LF.
QString AboutText();

}  // namespace tarnwell
