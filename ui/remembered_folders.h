#pragma once

#include <QString>

namespace tarnwell::ui {

// The folders the file dialogs open in, kept between runs in the user's settings (the
// standard location for the application's organisation and name). Empty until one is kept.
QString lastInputFolder();
QString lastOutputFolder();

// Keep the folder that holds the file at `path`.
void rememberInputFolder(const QString& path);
void rememberOutputFolder(const QString& path);

// Removes the settings' lock file where a run killed while saving left it behind; one that
// a live run holds stays.
void removeStaleSettingsLock();

}  // namespace tarnwell::ui
