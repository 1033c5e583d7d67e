#include "ui/window_texts.h"

#include <QStringList>

#include "core/version.h"

namespace tarnwell {

namespace {

QString ShortVersion() { return "v" + QString(kVersion).section('.', 0, 1); }

}  // namespace

QString WindowCaption() { return QString(kProductName) + " " + ShortVersion(); }

QString ProgressText(const QString& inputName) {
    return QString("Converting %1\u2026").arg(inputName);
}

QString AboutCaption() { return QString(kMaker) + " " + kProductName; }

QString AboutText() {
    const QStringList lines = {
        kProductName,
        ShortVersion(),
        "",
        "Convert any file into a formatted array of bytes.",
        "",
        "Free & Open Source Software",
        "Made with C++ and Qt",
        "",
        QString("Made by ") + kMaker,
        "",
        "Visit our website for more amazing software!",
        "Would you like to visit our website?",
    };
    return lines.join("\r\n");
}

}  // namespace tarnwell
