#pragma once

#include <QMessageBox>
#include <QString>
#include <QUrl>

class QWidget;

namespace tarnwell::ui {

// A file dialog as a component of a window: it keeps its title and the name last confirmed
// in it between uses, and opens in `folder` when that name holds no folder of its own.
struct FileDialog {
    enum class Kind { Open, Save };

    explicit FileDialog(Kind dialogKind) : kind(dialogKind) {}

    Kind kind;
    // Empty means the system's default title.
    QString title;
    // Where a name without a folder is looked for; empty means the working folder.
    QString folder;
    // The full path last confirmed, or a name proposed; the dialog opens with it filled in.
    QString fileName;
};

struct MessageBoxRequest {
    QString text;
    QString caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
};

// Everything the window asks of the user or of the desktop. Tests put a scripted stand-in
// here, so that nothing real is shown or opened.
class UserInteraction {
  public:
    virtual ~UserInteraction() = default;

    // Shows the dialog modally. On confirmation stores the chosen path in `dialog.fileName`
    // and returns true; on cancel leaves `dialog` as it was and returns false.
    virtual bool executeFileDialog(QWidget* owner, FileDialog& dialog) = 0;

    // Shows a modal message box and returns the button the user chose.
    virtual QMessageBox::StandardButton showMessage(QWidget* owner,
                                                    const MessageBoxRequest& request) = 0;

    // Hands a file or web address to the desktop's default application; the outcome is not
    // reported.
    virtual void openWithDesktop(const QUrl& url) = 0;
};

}  // namespace tarnwell::ui
