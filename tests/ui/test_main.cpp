#include <gtest/gtest.h>

#include <QtGlobal>

#include "core/platform/code_page.h"
#include "ui/application.h"

// The tests need our application object, for its error handler, and never a real display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    tarnwell::TApplication application(argc, argv);
    application.SetTitle("Quenlow Converter");
    tarnwell::InitializeAnsiCodePage();
    return RUN_ALL_TESTS();
}
