#include <gtest/gtest.h>

#include <QSettings>
#include <QtGlobal>

#include "core/platform/code_page.h"
#include "support/temp_dir.h"
#include "ui/application.h"

// The tests need our application object, for its error handler, and never a real display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's file dialog keeps its history in the user's configuration: keep ours out of it.
    tarnwell::test::TempDir configuration;
#ifdef _WIN32
    // Windows keeps settings in the registry, one for all the test processes that run at
    // once in a Wine prefix: each process gets settings files of its own instead.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdWString(configuration.path().native()));
#else
    qputenv("XDG_CONFIG_HOME", configuration.path().c_str());
#endif
    ::testing::InitGoogleTest(&argc, argv);
    tarnwell::ui::Application application(argc, argv);
    application.setTitle("Quenlow Converter");
    tarnwell::InitializeAnsiCodePage();
    return RUN_ALL_TESTS();
}
