#include "ui/remembered_folders.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThreadPool>

namespace tarnwell::ui {

namespace {

constexpr char kInputFolderKey[] = "folders/lastInput";
constexpr char kOutputFolderKey[] = "folders/lastOutput";

// A save syncs the settings file to the disk, which takes a second or more while another
// program writes heavily: saves run one at a time, in order, on a thread of their own, and
// a folder kept meanwhile is read from here.
QThreadPool& savingThread() {
    static QThreadPool* const pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

QMutex unsavedMutex;
QHash<QString, QString> unsaved;

QString folderAt(const char* key) {
    {
        const QMutexLocker locker(&unsavedMutex);
        if (const auto found = unsaved.constFind(key); found != unsaved.constEnd()) {
            return *found;
        }
    }
    return QSettings().value(key).toString();
}

void keepFolderOf(const char* key, const QString& path) {
    const QString name(key);
    const QString folder = QFileInfo(path).absolutePath();
    {
        const QMutexLocker locker(&unsavedMutex);
        unsaved.insert(name, folder);
    }
    savingThread().start([name, folder] {
        QSettings().setValue(name, folder);  // saved as the object goes
        const QMutexLocker locker(&unsavedMutex);
        if (unsaved.value(name) == folder) {
            unsaved.remove(name);
        }
    });
}

}  // namespace

QString lastInputFolder() { return folderAt(kInputFolderKey); }

QString lastOutputFolder() { return folderAt(kOutputFolderKey); }

void rememberInputFolder(const QString& path) { keepFolderOf(kInputFolderKey, path); }

void rememberOutputFolder(const QString& path) { keepFolderOf(kOutputFolderKey, path); }

void waitForSavedSettings() { savingThread().waitForDone(); }

void removeStaleSettingsLock() {
#ifndef _WIN32  // Windows keeps the settings in the registry, which takes no lock file.
    // Qt's lock takes the place of one whose process is gone, and its unlock removes the file.
    QLockFile lock(QSettings().fileName() + ".lock");
    if (lock.tryLock(0)) {
        lock.unlock();
    }
#endif
}

}  // namespace tarnwell::ui
