// The option controls: their initial state, the rules that keep them consistent, and the
// options read from them.
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

using WindowState = WindowTest;

// The window is built here and not taken from the fixture, so the checks see what the constructor
// and show() alone leave behind. The prefix text is already there while its edit is disabled: the
// check box governs whether it can be edited, not what it holds.
TEST(WindowStartUp, TheInitialStateHoldsOnceShown) {
    ScriptedInteraction user;
    MainWindow form(user);
    WindowControls ui(form);
    form.show();

    EXPECT_EQ(ui.inputPathEdit->text(), "");
    EXPECT_TRUE(ui.hexRadio->isChecked());
    EXPECT_FALSE(ui.decRadio->isChecked());
    EXPECT_FALSE(ui.cArrayRadio->isChecked());
    EXPECT_FALSE(ui.prefixCheckBox->isChecked());
    EXPECT_TRUE(ui.prefixCheckBox->isEnabled());
    EXPECT_EQ(ui.prefixEdit->text(), "&H");
    EXPECT_FALSE(ui.prefixEdit->isEnabled());
}

// focusWidget() is null while no window of the application is active, so this needs the fixture's
// window to be shown and active.
TEST_F(WindowState, FocusStartsInTheInputPath) {
    EXPECT_EQ(QApplication::focusWidget(), ui.inputPathEdit);
}

TEST_F(WindowState, CByteArrayUnchecksThenDisablesThePrefixBox) {
    // Whether the check box was still enabled each time its state changed.
    std::vector<bool> enabledAtChange;
    // toggled fires only when the checked state really changes, so each entry stands for one
    // change. The first click adds one and the C array's unchecking adds the second; had the box
    // been disabled first, that second entry would be false.
    QObject::connect(ui.prefixCheckBox, &QCheckBox::toggled, [this, &enabledAtChange] {
        enabledAtChange.push_back(ui.prefixCheckBox->isEnabled());
    });
    Click(ui.prefixCheckBox);
    EXPECT_TRUE(ui.prefixEdit->isEnabled());

    Click(ui.cArrayRadio);
    // Unchecked while still enabled, and only then disabled.
    EXPECT_EQ(enabledAtChange, (std::vector<bool>{true, true}));
    EXPECT_FALSE(ui.prefixCheckBox->isChecked());
    EXPECT_FALSE(ui.prefixCheckBox->isEnabled());
    EXPECT_FALSE(ui.prefixEdit->isEnabled());

    // Back to Dec: the box can be used again but stays unchecked.
    Click(ui.decRadio);
    EXPECT_TRUE(ui.prefixCheckBox->isEnabled());
    EXPECT_FALSE(ui.prefixCheckBox->isChecked());
    EXPECT_FALSE(ui.prefixEdit->isEnabled());
    EXPECT_EQ(ui.prefixEdit->text(), "&H");
}

TEST_F(WindowState, HexAndDecKeepTheBoxAsItWas) {
    Click(ui.prefixCheckBox);
    Click(ui.decRadio);
    Click(ui.hexRadio);
    EXPECT_TRUE(ui.prefixCheckBox->isChecked());
    EXPECT_TRUE(ui.prefixEdit->isEnabled());
}

TEST_F(WindowState, EveryWayOfCheckingARadioButtonAppliesItsRule) {
    // From code, by a click, and by the focus arriving on it.
    ui.cArrayRadio->setChecked(true);
    EXPECT_FALSE(ui.prefixCheckBox->isEnabled());
    Click(ui.hexRadio);
    EXPECT_TRUE(ui.prefixCheckBox->isEnabled());
    // In Qt a plain setFocus() does not check a radio button, so the check seen next must come
    // from the form's own handling of focus.
    ui.cArrayRadio->setFocus();
    EXPECT_TRUE(ui.cArrayRadio->isChecked());
    EXPECT_FALSE(ui.prefixCheckBox->isEnabled());
    ui.decRadio->setChecked(true);
    EXPECT_TRUE(ui.prefixCheckBox->isEnabled());
    EXPECT_FALSE(ui.hexRadio->isChecked());
    EXPECT_FALSE(ui.cArrayRadio->isChecked());
}

TEST_F(WindowState, PrefixEditFollowsTheBoxHoweverItChanges) {
    // Space acts on the widget with the focus, so the box must have it before the key is pressed.
    ui.prefixCheckBox->setFocus();
    Press(Qt::Key_Space);
    EXPECT_TRUE(ui.prefixEdit->isEnabled());
    ui.prefixCheckBox->setChecked(false);
    EXPECT_FALSE(ui.prefixEdit->isEnabled());
    Click(ui.prefixCheckBox);
    EXPECT_TRUE(ui.prefixEdit->isEnabled());
}

struct OptionsCase {
    const char* radio;
    bool prefixOn;
    QString prefixText;
    OutputFormat format;
    std::string prefix;
};

TEST_F(WindowState, ReadsTheOptionsFromTheControls) {
    const std::vector<OptionsCase> cases = {
        {"hexRadio", false, "&H", OutputFormat::Hex, "&H"},
        {"decRadio", true, "&H", OutputFormat::Dec, "&H"},
        {"cArrayRadio", false, "0x", OutputFormat::CByteArray, "0x"},
        // An empty prefix may be switched on.
        {"hexRadio", true, "", OutputFormat::Hex, ""},
        // The prefix travels as UTF-8.
        {"decRadio", true, QString::fromUtf8("\u00a3 "), OutputFormat::Dec, "\xc2\xa3 "},
    };
    // All rows share one form, so each sets all three controls and leans on nothing from the row
    // before.
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.radio);
        // The radio button comes first because checking the C array one unchecks the box, which
        // could undo a state set earlier.
        form.findChild<QRadioButton*>(c.radio)->setChecked(true);
        ui.prefixCheckBox->setChecked(c.prefixOn);
        ui.prefixEdit->setText(c.prefixText);
        const ConversionOptions options = form.options();
        EXPECT_EQ(options.format, c.format);
        EXPECT_EQ(options.addPrefix, c.prefixOn);
        // The text is reported even where addPrefix is false, as in the first and third rows. In
        // the last row two characters, U+00A3 and a space, come back as three bytes: C2 A3 20.
        EXPECT_EQ(options.prefix, c.prefix);
    }
}

TEST_F(WindowState, TypedEmptyPrefixIsKeptWhenSwitchedOn) {
    Click(ui.prefixCheckBox);
    ui.prefixEdit->setFocus();
    // Ctrl+A selects the whole "&H", so a single Backspace empties the edit; without the selection
    // it would remove one character at most.
    QTest::keyClick(ui.prefixEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(ui.prefixEdit, Qt::Key_Backspace);
    const ConversionOptions options = form.options();
    EXPECT_TRUE(options.addPrefix);
    EXPECT_EQ(options.prefix, "");
}

}  // namespace
}  // namespace tarnwell::ui
