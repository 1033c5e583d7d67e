#pragma once

#include <QString>

namespace tarnwell::ui {

// The folders the file dialogs open in, kept between runs in the user's settings (the
// standard location for the application's organisation and name). Empty until one is kept.
QString lastInputFolder();
QString lastOutputFolder();

// Keep the folder that holds the file at `path`. The settings file is written on a thread of
// its own; the folder is read back at once all the same.
void rememberInputFolder(const QString& path);
void rememberOutputFolder(const QString& path);
// Waits until every folder kept has been written to the settings file: before the program
// ends, or before the settings are read or changed another way.
void waitForSavedSettings();

// Removes the settings' lock file where a run killed while saving left it behind; one that
// a live run holds stays.
void removeStaleSettingsLock();

}  // namespace tarnwell::ui
