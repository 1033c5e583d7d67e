#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "scripted_interaction.h"
#include "ui/Unit1.h"
#include "ui/application.h"

namespace tarnwell::testing {

// The main window with every handler call written to a log; a call that other handlers run
// inside shows as "name>" ... "<name".
class RecordingForm : public TForm1 {
  public:
    using TForm1::TForm1;

    std::vector<std::string> log;
    // Whether the check box was enabled each time its handler ran.
    std::vector<bool> boxEnabledInHandler;

    void FormShow() override {
        log.push_back("FormShow>");
        TForm1::FormShow();
        log.push_back("<FormShow");
    }
    void chkCustomStringClick() override {
        log.push_back("chkCustomStringClick");
        boxEnabledInHandler.push_back(chkCustomString->isEnabled());
        TForm1::chkCustomStringClick();
    }
    void rbHexClick() override {
        log.push_back("rbHexClick");
        TForm1::rbHexClick();
    }
    void rbDecClick() override {
        log.push_back("rbDecClick");
        TForm1::rbDecClick();
    }
    void rbCByteArrayClick() override {
        log.push_back("rbCByteArrayClick>");
        TForm1::rbCByteArrayClick();
        log.push_back("<rbCByteArrayClick");
    }
};

inline TApplication& App() { return *static_cast<TApplication*>(QCoreApplication::instance()); }

// A shown, active main window whose dialogs and boxes are scripted.
class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        App().SetInteraction(&user);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.log.clear();
    }
    void TearDown() override { App().SetInteraction(nullptr); }

    // Keys go where the user's keys go: to the control that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    static void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    }

    ScriptedInteraction user;
    RecordingForm form{user};
};

}  // namespace tarnwell::testing
