#include "ui/remembered_folders.h"

#include <QFileInfo>
#include <QSettings>

namespace tarnwell {

namespace {

constexpr char kInputFolderKey[] = "folders/lastInput";
constexpr char kOutputFolderKey[] = "folders/lastOutput";

QString Read(const char* key) { return QSettings().value(key).toString(); }

void KeepFolderOf(const char* key, const QString& path) {
    QSettings().setValue(key, QFileInfo(path).absolutePath());
}

}  // namespace

QString LastInputFolder() { return Read(kInputFolderKey); }

QString LastOutputFolder() { return Read(kOutputFolderKey); }

void RememberInputFolder(const QString& path) { KeepFolderOf(kInputFolderKey, path); }

void RememberOutputFolder(const QString& path) { KeepFolderOf(kOutputFolderKey, path); }

}  // namespace tarnwell
