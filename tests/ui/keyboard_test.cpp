// Tab and arrow keys.
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

using Names = std::vector<std::string>;
using Keyboard = WindowTest;

// The names of the controls the focus visits on `count` presses of `key`.
Names Visit(Qt::Key key, int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Names visited;
    for (int i = 0; i < count; ++i) {
        // Read afresh for every press, because a key goes to the control that has the focus by
        // then.
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr) {
            ADD_FAILURE() << "no control has the focus";
            break;
        }
        QTest::keyClick(target, key, modifiers);
        // Noted after the press, so the list leaves out the starting control and ends with the
        // control that has the focus last.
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
         {"browseButton", "prefixCheckBox", "hexRadio", "aboutButton", "convertButton",
          "inputPathEdit"}},
        {"prefix on",
         {"browseButton", "prefixCheckBox", "prefixEdit", "hexRadio", "aboutButton",
          "convertButton", "inputPathEdit"}},
        {"Dec",
         {"browseButton", "prefixCheckBox", "decRadio", "aboutButton", "convertButton",
          "inputPathEdit"}},
        {"C Byte Array",
         {"browseButton", "cArrayRadio", "aboutButton", "convertButton", "inputPathEdit"}},
    };
    for (const TabCase& c : cases) {
        SCOPED_TRACE(c.setting);
        const std::string setting = c.setting;
        // The window is shared by all cases, so each one first goes back to Hex, which undoes the
        // radio button chosen by the case before.
        ui.hexRadio->setChecked(true);
        ui.prefixCheckBox->setChecked(setting == "prefix on");
        if (setting == "Dec") {
            ui.decRadio->setChecked(true);
        } else if (setting == "C Byte Array") {
            ui.cArrayRadio->setChecked(true);
        }
        ui.inputPathEdit->setFocus();
        EXPECT_EQ(Visit(Qt::Key_Tab, static_cast<int>(c.forward.size())), c.forward);

        // The way back is the forward list reversed without its last entry, with the starting
        // control put at the end. The initial case gives convertButton, aboutButton, hexRadio,
        // prefixCheckBox, browseButton, inputPathEdit.
        Names backward(c.forward.rbegin() + 1, c.forward.rend());
        backward.push_back("inputPathEdit");
        // Qt reports Shift+Tab as the key Backtab with the Shift modifier.
        EXPECT_EQ(Visit(Qt::Key_Backtab, static_cast<int>(backward.size()), Qt::ShiftModifier),
                  backward);
    }
}

TEST_F(Keyboard, TabDoesNotChangeTheFormat) {
    ui.decRadio->setChecked(true);
    ui.inputPathEdit->setFocus();
    // With Dec checked a round has six stops, so twelve presses go round twice and pass the radio
    // buttons each time.
    Visit(Qt::Key_Tab, 12);
    EXPECT_TRUE(ui.decRadio->isChecked());
}

TEST_F(Keyboard, ArrowsWalkTheRadioButtonsAndCheckThem) {
    ui.hexRadio->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"decRadio"});
    EXPECT_TRUE(ui.decRadio->isChecked());
    EXPECT_EQ(Visit(Qt::Key_Right, 1), Names{"cArrayRadio"});
    EXPECT_TRUE(ui.cArrayRadio->isChecked());
    // Going round from the last control skips the box and edit box, now disabled.
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"hexRadio"});
    // C Byte Array had disabled the prefix box; the arrow's move to Hex enables it again.
    EXPECT_TRUE(ui.prefixCheckBox->isEnabled());
}

TEST_F(Keyboard, ArrowsStayInsideTheGroupAndGoRound) {
    Click(ui.prefixCheckBox);  // the prefix edit box is enabled now
    ui.prefixCheckBox->setFocus();
    // The first Down moves into the edit box. The second stays there, since an edit box keeps the
    // arrow keys to itself.
    EXPECT_EQ(Visit(Qt::Key_Down, 2), (Names{"prefixEdit", "prefixEdit"}));
    ui.prefixCheckBox->setFocus();
    // Up from the first control of the group goes round to the last, which checks it.
    EXPECT_EQ(Visit(Qt::Key_Up, 1), Names{"cArrayRadio"});
    EXPECT_TRUE(ui.cArrayRadio->isChecked());
    // The click above had checked the box, so moving to C Byte Array clears it as well.
    EXPECT_FALSE(ui.prefixCheckBox->isChecked());

    ui.browseButton->setFocus();
    // The group has just two controls, so Down and Up both lead from the button to the edit box.
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"inputPathEdit"});
    ui.browseButton->setFocus();
    EXPECT_EQ(Visit(Qt::Key_Up, 1), Names{"inputPathEdit"});

    ui.aboutButton->setFocus();
    // These two buttons stand directly in the window and form a round of their own, so the second
    // Down is back at the start.
    EXPECT_EQ(Visit(Qt::Key_Down, 2), (Names{"convertButton", "aboutButton"}));
}

TEST_F(Keyboard, EditBoxKeepsTheArrowsForItsCaret) {
    ui.inputPathEdit->setText("abc");
    ui.inputPathEdit->setFocus();
    ui.inputPathEdit->setCursorPosition(3);
    EXPECT_EQ(Visit(Qt::Key_Left, 2), (Names{"inputPathEdit", "inputPathEdit"}));
    // Two presses of Left take the caret from 3 to 1, which shows that the edit box used the keys.
    EXPECT_EQ(ui.inputPathEdit->cursorPosition(), 1);
    EXPECT_EQ(Visit(Qt::Key_Down, 1), Names{"inputPathEdit"});
}

}  // namespace
}  // namespace tarnwell::ui
