#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <functional>
#include <string>

#include "scratch_test.h"
#include "scripted_interaction.h"
#include "ui/application.h"
#include "ui/glyph_button.h"
#include "ui/main_window.h"
#include "ui/remembered_folders.h"

namespace tarnwell::ui {

inline Application& App() { return *static_cast<Application*>(QCoreApplication::instance()); }

// Handles events until `condition` holds or `milliseconds` have passed; true if it holds.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 20000) {
    const QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// A window's controls, found by name as a user finds them by their place.
struct WindowControls {
    explicit WindowControls(QWidget& window)
        : inputGroup(Find<QGroupBox>(window, "inputGroup")),
          inputPathEdit(Find<QLineEdit>(window, "inputPathEdit")),
          browseButton(Find<GlyphButton>(window, "browseButton")),
          optionsGroup(Find<QGroupBox>(window, "optionsGroup")),
          prefixCheckBox(Find<QCheckBox>(window, "prefixCheckBox")),
          prefixEdit(Find<QLineEdit>(window, "prefixEdit")),
          hexRadio(Find<QRadioButton>(window, "hexRadio")),
          decRadio(Find<QRadioButton>(window, "decRadio")),
          cArrayRadio(Find<QRadioButton>(window, "cArrayRadio")),
          aboutButton(Find<GlyphButton>(window, "aboutButton")),
          convertButton(Find<GlyphButton>(window, "convertButton")) {}

    template <typename T>
    static T* Find(QWidget& window, const char* name) {
        T* control = window.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << "no control named " << name;
        return control;
    }

    QGroupBox* inputGroup;
    QLineEdit* inputPathEdit;
    GlyphButton* browseButton;
    QGroupBox* optionsGroup;
    QCheckBox* prefixCheckBox;
    QLineEdit* prefixEdit;
    QRadioButton* hexRadio;
    QRadioButton* decRadio;
    QRadioButton* cArrayRadio;
    GlyphButton* aboutButton;
    GlyphButton* convertButton;
};

// A shown, active main window whose dialogs and boxes are scripted, with no folders
// remembered from before, and a scratch folder for its files.
class WindowTest : public ScratchTest {
  protected:
    static void SetUpTestSuite() { QSettings().clear(); }
    void SetUp() override {
        App().setInteraction(&user);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void TearDown() override {
        App().setInteraction(nullptr);
        waitForSavedSettings();
        QSettings().clear();
    }

    // Keys go where the user's keys go: to the control that has the focus.
    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }
    static void Click(QWidget* control) {
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
    }
    // Waits until a conversion started by Convert has ended and the window has told of it.
    void WaitForConversion() {
        ASSERT_TRUE(WaitUntil([this] { return ui.convertButton->isEnabled(); }))
            << "the conversion did not end";
    }

    ScriptedInteraction user;
    MainWindow form{user};
    WindowControls ui{form};
};

}  // namespace tarnwell::ui
