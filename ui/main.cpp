#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "core/platform/code_page.h"
#include "core/platform/output_file.h"
#include "ui/application.h"
#include "ui/main_window.h"
#include "ui/remembered_folders.h"
#include "ui/termination_signals.h"
#include "ui/window_arguments.h"
#include "ui/window_texts.h"

namespace {

using namespace tarnwell::ui;

[[noreturn]] void exitForWantOfADisplay() {
    std::fputs(qPrintable(WindowTexts::noDisplay()), stderr);
    std::_Exit(1);
}

// On Windows every session has its desktop, and Qt's windows platform takes it.
bool displayNamed() {
#ifdef _WIN32
    return true;
#else
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
#endif
}

QtMessageHandler qtMessageHandler = nullptr;

// While the application object connects to the display, Qt reports a display it cannot
// reach with a page of plugin warnings and an abort: say it plainly instead.
void startUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) exitForWantOfADisplay();
    const bool platformNoise =
        context.category && QByteArray(context.category).startsWith("qt.qpa");
    if (!platformNoise && qtMessageHandler) qtMessageHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (!displayNamed()) exitForWantOfADisplay();
    qtMessageHandler = qInstallMessageHandler(startUpMessageHandler);
    Application application(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    const QString inputPath = readWindowArguments(application);
    application.setTitle(kApplicationTitle);
    removeStaleSettingsLock();
    tarnwell::InitializeAnsiCodePage();
    tarnwell::ReportFileSizeLimitAsWriteError();
    tarnwell::ReportClosedPipeAsWriteError();

    MainWindow window(application.interaction());
    window.setInputPath(inputPath);
    // A request to end from outside (kill, Ctrl+C in the terminal, a closed terminal, the
    // end of the session) goes the way of the window's close button: a running job stops
    // and leaves nothing behind. exit() also ends any dialog's loop still running. A job
    // finishing a text in place holds the close back; the window closes at its end, and the
    // program with its last window.
    TerminationSignals endRequests;
    const auto closeAndQuit = [&window] {
        if (window.close()) {
            QCoreApplication::exit(0);
        }
    };
    QObject::connect(&endRequests, &TerminationSignals::received, &window, closeAndQuit);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &window, &QWidget::close);
    window.show();
    const int status = application.exec();
    waitForSavedSettings();
    return status;
}
