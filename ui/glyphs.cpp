#include "ui/glyphs.h"

#include <QDirIterator>

namespace tarnwell::ui {

#ifdef TARNWELL_GLYPH_PICTURES

// Without Qt's SVG module (the Windows build) the build draws each glyph as pictures, one
// for each scale a screen is commonly set to (ui/CMakeLists.txt), under
// :/glyphs/<side>x<side>/; the button asks for the size its screen needs, never a scaled one.
QIcon glyphIcon(const char* name) {
    QIcon icon;
    const QString fileName = QString::fromLatin1(name) + ".png";
    QDirIterator folders(":/glyphs", QDir::Dirs | QDir::NoDotAndDotDot);
    while (folders.hasNext()) {
        const QString picture = folders.next() + '/' + fileName;
        if (QFile::exists(picture)) {
            icon.addFile(picture);
        }
    }
    return icon;
}

#else

QIcon glyphIcon(const char* name) {
    return QIcon(QString(":/glyphs/%1.svg").arg(QString::fromLatin1(name)));
}

#endif

}  // namespace tarnwell::ui
