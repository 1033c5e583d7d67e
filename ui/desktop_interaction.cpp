#include "ui/desktop_interaction.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tarnwell::ui {

namespace {

// Qt's dialog can only select a file in a folder that exists: it opens the nearest folder
// that does and names the rest relative to it, so the whole path comes back unchanged.
void selectRememberedFile(QFileDialog& box, const FileDialog& dialog) {
    const QString absolute =
        QFileInfo(QDir(dialog.folder).filePath(dialog.fileName)).absoluteFilePath();
    QString folder = QFileInfo(absolute).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath()) {
        folder = QFileInfo(folder).absolutePath();
    }
    box.setDirectory(folder);
    box.selectFile(QDir(folder).relativeFilePath(absolute));
}

}  // namespace

bool DesktopInteraction::executeFileDialog(QWidget* owner, FileDialog& dialog) {
    QFileDialog box(owner, dialog.title);
    // Qt's own dialog behaves the same under every platform theme: a native one may insist
    // that an opened file exists or ask before replacing one.
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setFileMode(QFileDialog::AnyFile);
    box.setAcceptMode(dialog.kind == FileDialog::Kind::Save ? QFileDialog::AcceptSave
                                                            : QFileDialog::AcceptOpen);
    if (!dialog.fileName.isEmpty()) {
        selectRememberedFile(box, dialog);
    } else if (!dialog.folder.isEmpty()) {
        box.setDirectory(dialog.folder);
    }
    if (box.exec() != QDialog::Accepted) {
        return false;
    }
    const QStringList chosen = box.selectedFiles();
    if (chosen.isEmpty()) {
        return false;
    }
    dialog.fileName = chosen.first();
    return true;
}

QMessageBox::StandardButton DesktopInteraction::showMessage(QWidget* owner,
                                                            const MessageBoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, request.buttons, owner);
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void DesktopInteraction::openWithDesktop(const QUrl& url) { QDesktopServices::openUrl(url); }

}  // namespace tarnwell::ui
