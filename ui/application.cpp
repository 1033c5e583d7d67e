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

namespace tarnwell::ui {

// The X11 window class and the desktop entry both use this name.
constexpr char kDesktopName[] = "tarnwell-converter";

namespace {

// Every size the build drew (see ui/CMakeLists.txt), so that title bars, task bars and
// switchers each get a sharp picture instead of a scaled one.
QIcon programIcon() {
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
    setWindowIcon(programIcon());
}

void Application::setInteraction(UserInteraction* interaction) {
    interaction_ = interaction != nullptr ? interaction : &desktop_;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The command handlers report their own errors (see runHandler); this is the last resort
    // for anything else an event handler raises.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleError(receiver, std::current_exception());
    }
    return true;
}

void Application::handleError(QObject* receiver, std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        showError(receiver, QString::fromUtf8(OutOfMemoryError().what()));
    } catch (const std::exception& failure) {
        // ConversionError among them: its message is the text the user sees.
        showError(receiver, QString::fromUtf8(failure.what()));
    }
}

void Application::showError(QObject* receiver, const QString& message) {
    auto* receiverWidget = qobject_cast<QWidget*>(receiver);
    QWidget* owner = activeWindow();
    if (owner == nullptr && receiverWidget != nullptr) {
        owner = receiverWidget->window();
    }
    const MessageBoxRequest box{withFullStop(message), title_, QMessageBox::Critical,
                                QMessageBox::Ok};
    interaction().showMessage(owner, box);
    // The control whose handler failed may have been left half-way through redrawing itself.
    if (receiverWidget != nullptr) {
        receiverWidget->update();
    }
}

}  // namespace tarnwell::ui
