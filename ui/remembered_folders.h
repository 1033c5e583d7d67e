#pragma once

#include <QString>

namespace tarnwell {

// The folders the file dialogs open in, kept between runs in the user's settings (the
// standard location for the application's organisation and name). Empty until one is kept.
QString LastInputFolder();
QString LastOutputFolder();

// Keep the folder that holds the file at `path`.
void RememberInputFolder(const QString& path);
void RememberOutputFolder(const QString& path);

}  // namespace tarnwell
