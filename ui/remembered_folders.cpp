#include "ui/remembered_folders.h"

#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace tarnwell::ui {

namespace {

constexpr char kInputFolderKey[] = "folders/lastInput";
constexpr char kOutputFolderKey[] = "folders/lastOutput";

QString folderAt(const char* key) { return QSettings().value(key).toString(); }

void keepFolderOf(const char* key, const QString& path) {
    QSettings().setValue(key, QFileInfo(path).absolutePath());
}

}  // namespace

QString lastInputFolder() { return folderAt(kInputFolderKey); }

QString lastOutputFolder() { return folderAt(kOutputFolderKey); }

void rememberInputFolder(const QString& path) { keepFolderOf(kInputFolderKey, path); }

void rememberOutputFolder(const QString& path) { keepFolderOf(kOutputFolderKey, path); }

void removeStaleSettingsLock() {
    // Qt's lock takes the place of one whose process is gone, and its unlock removes the file.
    QLockFile lock(QSettings().fileName() + ".lock");
    if (lock.tryLock(0)) {
        lock.unlock();
    }
}

}  // namespace tarnwell::ui
