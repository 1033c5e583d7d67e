#include <cstdio>
#include <cstdlib>

#include "core/platform/code_page.h"
#include "core/version.h"
#include "ui/Unit1.h"
#include "ui/application.h"

namespace {

// Qt aborts with a long plugin report when no display can be reached; say it plainly instead.
bool DisplayReachable() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("QT_QPA_PLATFORM") != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (!DisplayReachable()) {
        std::fputs(
            "tarnwell-converter: no display to show the window on.\n"
            "Use tarnwell-convert to convert files on the command line.\n",
            stderr);
        return 1;
    }
    tarnwell::TApplication application(argc, argv);
    application.SetTitle(tarnwell::kApplicationTitle);
    tarnwell::InitializeAnsiCodePage();

    tarnwell::TForm1 Form1(application.Interaction());
    Form1.show();
    application.exec();
    return 0;
}
