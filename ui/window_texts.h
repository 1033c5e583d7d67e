#pragma once

#include <QCoreApplication>
#include <QString>

namespace tarnwell::ui {

// The product's names, which stay as they are in every language; only the window shows them.
inline constexpr char kProductName[] = "Tarnwell Converter";
// The task bar's and the error box's title, distinct from the window's caption.
inline constexpr char kApplicationTitle[] = "Quenlow Converter";
inline constexpr char kMaker[] = "Vellicor";

// Every sentence the window program shows, through tr() so that it can be translated. The
// form's captions are translated by the code uic makes from main_window.ui.
class WindowTexts {
    Q_DECLARE_TR_FUNCTIONS(WindowTexts)

  public:
    static QString saveDialogTitle();
    static QString convertedCaption();
    static QString convertedText();
    static QString cancelCaption();
    // The progress dialog's text once an output written in place has lost its old content.
    static QString finishingText();
    // "Converting logo.png…": the progress dialog's title and text.
    static QString progressText(const QString& inputName);

    // "Tarnwell Converter v1.2": the window shows the major and minor version only.
    static QString windowCaption();
    static QString aboutCaption();
    // The About box's twelve lines, joined by CR LF.
    static QString aboutText();

    // `tarnwell-converter --help`, and its usage error.
    static QString programDescription();
    static QString fileArgumentDescription();
    static QString oneFileAtMost(const QString& programName);
    // Said on standard error where there is no display to show the window on.
    static QString noDisplay();
};

}  // namespace tarnwell::ui
