/*
 * Builds the window program's texts afresh on each call, so tr() uses the translator installed at
 * that moment. The English literal is also the lookup key: rewording one loses its translation
 * until the translation files follow. Product names and the version are joined in untranslated.
 */
#include "ui/window_texts.h"

#include <QStringList>

#include "core/version.h"

namespace tarnwell::ui {

namespace {

// Keeps the fields 0 to 1 between dots: "1.2.3" gives "v1.2".
QString shortVersion() { return "v" + QString(kVersion).section('.', 0, 1); }

}  // namespace

QString WindowTexts::saveDialogTitle() { return tr("Choose where to save output file"); }

QString WindowTexts::convertedCaption() { return tr("File Converted"); }

QString WindowTexts::convertedText() {
    return tr("File has been converted!\r\n\r\nWould you like to open the output file?");
}

QString WindowTexts::cancelCaption() { return tr("Cancel"); }

QString WindowTexts::finishingText() {
    return tr("Finishing: the old content is already replaced");
}

QString WindowTexts::progressText(const QString& inputName) {
    // The name goes in after translation, so a translator can move %1.
    return tr("Converting %1\u2026").arg(inputName);
}

QString WindowTexts::windowCaption() { return QString(kProductName) + " " + shortVersion(); }

// One operand must be a QString first, as two character arrays cannot be added.
QString WindowTexts::aboutCaption() { return QString(kMaker) + " " + kProductName; }

QString WindowTexts::aboutText() {
    const QStringList lines = {
        kProductName,
        shortVersion(),
        "",
        tr("Convert any file into a formatted array of bytes."),
        "",
        tr("Free & Open Source Software"),
        tr("Made with C++ and Qt"),
        "",
        tr("Made by %1").arg(kMaker),
        "",
        tr("Visit our website for more amazing software!"),
        tr("Would you like to visit our website?"),
    };
    // Empty entries survive the join as blank lines; no CR LF follows the last line.
    return lines.join("\r\n");
}

QString WindowTexts::programDescription() {
    return tr("Turn a file into a formatted array of bytes.");
}

QString WindowTexts::fileArgumentDescription() {
    return tr("The file to convert: a path or a file:// URI.");
}

QString WindowTexts::oneFileAtMost(const QString& programName) {
    return tr("%1: one FILE at most.").arg(programName);
}

QString WindowTexts::noDisplay() {
    return tr(
        "tarnwell-converter: no display to show the window on.\n"
        "Use tarnwell-convert to convert files on the command line.\n");
}

}  // namespace tarnwell::ui
