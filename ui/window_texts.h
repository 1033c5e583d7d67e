#pragma once

#include <QString>

namespace tarnwell {

// The product's names; only the window shows them.
inline constexpr char kProductName[] = "Tarnwell Converter";
// The task bar's and the error box's title, distinct from the window's caption.
inline constexpr char kApplicationTitle[] = "Quenlow Converter";
inline constexpr char kMaker[] = "Vellicor";

inline constexpr char kSaveDialogTitle[] = "Choose where to save output file";
inline constexpr char kConvertedCaption[] = "File Converted";
inline constexpr char kConvertedText[] =
    "File has been converted!\r\n\r\nWould you like to open the output file?";

inline constexpr char kCancelCaption[] = "Cancel";

// "Converting logo.png…": the progress dialog's title and text.
QString ProgressText(const QString& inputName);

// "Tarnwell Converter v1.2": the window shows the major and minor version only.
QString WindowCaption();
QString AboutCaption();
// The About box's twelve lines, joined by CR LF.
QString AboutText();

}  // namespace tarnwell
