#include <QByteArray>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "core/platform/code_page.h"
#include "core/platform/output_file.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/window_texts.h"

namespace {

[[noreturn]] void ExitForWantOfADisplay() {
    std::fputs(
        "tarnwell-converter: no display to show the window on.\n"
        "Use tarnwell-convert to convert files on the command line.\n",
        stderr);
    std::_Exit(1);
}

bool DisplayNamed() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

QtMessageHandler qtMessageHandler = nullptr;

// While the application object connects to the display, Qt reports a display it cannot
// reach with a page of plugin warnings and an abort: say it plainly instead.
void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (type == QtFatalMsg) ExitForWantOfADisplay();
    const bool platformNoise =
        context.category && QByteArray(context.category).startsWith("qt.qpa");
    if (!platformNoise && qtMessageHandler) qtMessageHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayNamed()) ExitForWantOfADisplay();
    qtMessageHandler = qInstallMessageHandler(StartUpMessageHandler);
    tarnwell::TApplication application(argc, argv);
    qInstallMessageHandler(qtMessageHandler);
    application.SetTitle(tarnwell::kApplicationTitle);
    tarnwell::InitializeAnsiCodePage();
    tarnwell::ReportFileSizeLimitAsWriteError();
    tarnwell::ReportClosedPipeAsWriteError();

    tarnwell::TForm1 Form1(application.Interaction());
    Form1.show();
    application.exec();
    return 0;
}
