// Tab and arrow keys.
#include "window_fixture.h"

namespace tarnwell::testing {
namespace {

using Names = std::vector<std::string>;
using Keyboard = WindowTest;

// The names of the controls the focus visits on `count` presses of `key`.
Names Visit(Qt::Key key, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Names visited;
    for (int i = 0; i < count; ++i) {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            ADD_FAILURE() << "no control has the focus";
            break;
        }
        QTest::keyClick(target, key, modifiers);
        visited.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    return visited;
}

struct TabCase {
    const char* setting;
    Names forward;  // from txtInputFile, round to it again
};

TEST_F(Keyboard, TabStopsAtEnabledControlsAndOnlyTheCheckedRadioButton) {
    const std::vector<TabCase> cases = {
        {"initial",
         {"btnBrowse", "chkCustomString", "rbHex", "btnInfo1", "btnConvert", "txtInputFile"}},
        {"prefix on",
         {"btnBrowse", "chkCustomString", "txtCustomString", "rbHex", "btnInfo1", "btnConvert",
          "txtInputFile"}},
        {"Dec",
         {"btnBrowse", "chkCustomString", "rbDec", "btnInfo1", "btnConvert", "txtInputFile"}},
        {"C Byte Array", {"btnBrowse", "rbCByteArray", "btnInfo1", "btnConvert", "txtInputFile"}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string setting = c.setting;
        form.rbHex->setChecked(true);
        form.chkCustomString->setChecked(setting == "prefix on");
        if (setting == "Dec") {
            form.rbDec->setChecked(true);
        } else if (setting == "C Byte Array") {
            form.rbCByteArray->setChecked(true);
        }
        form.txtInputFile->setFocus();
        EXPECT_EQ(Visit(Qt::Key_Tab, static_cast<int>(c.forward.size())), c.forward);

        Names backward(c.forward.rbegin() + 1, c.forward.rend());
        backward.push_back("txtInputFile");
        EXPECT_EQ(Visit(Qt::Key_Backtab, static_cast<int>(backward.size()), Qt::ShiftModifier),
                  backward);
    }
}

TEST_F(Keyboard, TabDoesNotChangeTheFormat) {
    form.rbDec->setChecked(true);
    form.log.clear();
    form.txtInputFile->setFocus();
    Visit(Qt::Key_Tab, 12);
    EXPECT_TRUE(form.rbDec->isChecked());
    EXPECT_EQ(form.log, Names{});
}

TEST_F(Keyboard, ArrowsWalkTheRadioButtonsAndCheckThem) {
    form.rbHex->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"rbDec"});
    EXPECT_TRUE(form.rbDec->isChecked());
    EXPECT_EQ(Visit(Qt::Key_Right, 1), Names{"rbCByteArray"});
    EXPECT_TRUE(form.rbCByteArray->isChecked());
    // Going round from the last control skips the box and edit box, now disabled.
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"rbHex"});
    EXPECT_EQ(form.log,
              (Names{"rbDecClick", "rbCByteArrayClick>", "<rbCByteArrayClick", "rbHexClick"}));
    EXPECT_TRUE(form.chkCustomString->isEnabled());
}

TEST_F(Keyboard, ArrowsStayInsideTheGroupAndGoRound) {
    Click(form.chkCustomString);  // the prefix edit box is enabled now
    form.chkCustomString->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Down, 2), (Names{"txtCustomString", "txtCustomString"}));
    form.chkCustomString->setFocus();
    // Up from the first control of the group goes round to the last, which checks it.
    EXPECT_EQ(Visit(Qt::Key_Up, 1), Names{"rbCByteArray"});
    EXPECT_TRUE(form.rbCByteArray->isChecked());
    EXPECT_FALSE(form.chkCustomString->isChecked());

    form.btnBrowse->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"txtInputFile"});
    form.btnBrowse->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Up, 1), Names{"txtInputFile"});

    form.btnInfo1->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Down, 2), (Names{"btnConvert", "btnInfo1"}));
}

TEST_F(Keyboard, EditBoxKeepsTheArrowsForItsCaret) {
    form.txtInputFile->setText("abc");
    form.txtInputFile->setFocus();
    form.txtInputFile->setCursorPosition(3);
    EXPECT_EQ(Visit(Qt::Key_Left, 2), (Names{"txtInputFile", "txtInputFile"}));
    EXPECT_EQ(form.txtInputFile->cursorPosition(), 1);
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"txtInputFile"});
}

}  // namespace
}  // namespace tarnwell::testing
