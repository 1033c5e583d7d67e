#include "ui/window_texts.h"

#include <QStringList>

namespace tarnwell {

QString AboutText() {
    const QStringList lines = {
        "Tarnwell Converter",
        "v1.2",
        "",
        "Convert any file into a formatted array of bytes.",
        "",
        "Free & Open Source Software",
        "Made with C++ and Qt",
        "",
        "Made by Vellicor",
        "",
        "Visit our website for more amazing software!",
        "Would you like to visit our website?",
    };
    return lines.join("\r\n");
}

}  // namespace tarnwell
