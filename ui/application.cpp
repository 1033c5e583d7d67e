#include "ui/application.h"

#include <QDirIterator>
#include <QIcon>
#include <QWidget>
#include <exception>
#include <new>

#include "core/text/conversion_error.h"
#include "core/version.h"
#include "ui/error_message.h"
#include "ui/window_texts.h"

namespace tarnwell {

// The X11 window class and the desktop entry both use this name.
constexpr char kDesktopName[] = "tarnwell-converter";

namespace {

// Every size the build drew (see ui/CMakeLists.txt), so that title bars, task bars and
// switchers each get a sharp picture instead of a scaled one.
QIcon ProgramIcon() {
    QIcon icon;
    QDirIterator files(":/icons", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        icon.addFile(files.next());
    }
    return icon;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    // No display name: Qt would append it to every window title.
    setApplicationName(kDesktopName);
    setApplicationVersion(kVersion);
    setOrganizationName(kMaker);
    setDesktopFileName(kDesktopName);
    setWindowIcon(ProgramIcon());
}

void Application::SetInteraction(UserInteraction* interaction) {
    interaction_ = interaction != nullptr ? interaction : &desktop_;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The command handlers report their own errors (see RunHandler); this is the last resort
    // for anything else an event handler raises.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleError(receiver, std::current_exception());
    }
    return true;
}

void Application::HandleError(QObject* receiver, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        ShowError(receiver, QString::fromUtf8(OutOfMemoryError().what()));
    } catch (const std::exception& failure) {
        // ConversionError among them: its message is the text the user sees.
        ShowError(receiver, QString::fromUtf8(failure.what()));
    }
}

void Application::ShowError(QObject* receiver, const QString& message) {
    auto* receiverWidget = qobject_cast<QWidget*>(receiver);
    QWidget* owner = activeWindow();
    if (owner == nullptr && receiverWidget != nullptr) {
        owner = receiverWidget->window();
    }
    const MessageBoxRequest box{WithFullStop(message), title_, QMessageBox::Critical,
                                QMessageBox::Ok};
    Interaction().ShowMessage(owner, box);
    // The control whose handler failed may have been left half-way through redrawing itself.
    if (receiverWidget != nullptr) {
        receiverWidget->update();
    }
}

}  // namespace tarnwell
