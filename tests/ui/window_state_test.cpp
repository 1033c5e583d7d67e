// The option controls: their initial state, the rules that keep them consistent, when the
// handlers run, and the options read from them.
#include "window_fixture.h"

namespace tarnwell::testing {
namespace {

using Log = std::vector<std::string>;
using WindowState = WindowTest;

TEST(WindowStartUp, ShowRunsFormShowOnlyAndTheInitialStateHolds) {
    ScriptedInteraction user;
    RecordingForm form(user);
    form.show();
    // rbHex was checked while the window was built, before its handler was attached.
    EXPECT_EQ(form.log, (Log{"FormShow>", "chkCustomStringClick", "<FormShow"}));

    EXPECT_EQ(form.txtInputFile->text(), "");
    EXPECT_TRUE(form.rbHex->isChecked());
    EXPECT_FALSE(form.rbDec->isChecked());
    EXPECT_FALSE(form.rbCByteArray->isChecked());
    EXPECT_FALSE(form.chkCustomString->isChecked());
    EXPECT_TRUE(form.chkCustomString->isEnabled());
    EXPECT_EQ(form.txtCustomString->text(), "&H");
    EXPECT_FALSE(form.txtCustomString->isEnabled());
}

TEST_F(WindowState, FocusStartsInTheInputPath) {
    EXPECT_EQ(QApplication::focusWidget(), form.txtInputFile);
}

TEST_F(WindowState, CByteArrayUnchecksThenDisablesThePrefixBox) {
    Click(form.chkCustomString);
    EXPECT_TRUE(form.txtCustomString->isEnabled());

    Click(form.rbCByteArray);
    EXPECT_EQ(form.log, (Log{"chkCustomStringClick", "rbCByteArrayClick>", "chkCustomStringClick",
                             "<rbCByteArrayClick"}));
    // Unchecked while still enabled, and only then disabled.
    ASSERT_FALSE(form.boxEnabledInHandler.empty());
    EXPECT_TRUE(form.boxEnabledInHandler.back());
    EXPECT_FALSE(form.chkCustomString->isChecked());
    EXPECT_FALSE(form.chkCustomString->isEnabled());
    EXPECT_FALSE(form.txtCustomString->isEnabled());

    // Back to Dec: the box can be used again but stays unchecked.
    form.log.clear();
    Click(form.rbDec);
    EXPECT_EQ(form.log, (Log{"rbDecClick"}));
    EXPECT_TRUE(form.chkCustomString->isEnabled());
    EXPECT_FALSE(form.chkCustomString->isChecked());
    EXPECT_FALSE(form.txtCustomString->isEnabled());
    EXPECT_EQ(form.txtCustomString->text(), "&H");
}

TEST_F(WindowState, CByteArrayWithTheBoxAlreadyUncheckedRunsNoBoxHandler) {
    form.rbCByteArray->setChecked(true);
    EXPECT_EQ(form.log, (Log{"rbCByteArrayClick>", "<rbCByteArrayClick"}));
}

TEST_F(WindowState, HexAndDecKeepTheBoxAsItWas) {
    Click(form.chkCustomString);
    Click(form.rbDec);
    Click(form.rbHex);
    EXPECT_EQ(form.log, (Log{"chkCustomStringClick", "rbDecClick", "rbHexClick"}));
    EXPECT_TRUE(form.chkCustomString->isChecked());
    EXPECT_TRUE(form.txtCustomString->isEnabled());
}

TEST_F(WindowState, RadioHandlersRunOnlyWhenTheirButtonBecomesChecked) {
    // Clicking the checked button runs nothing.
    Click(form.rbHex);
    EXPECT_EQ(form.log, Log{});

    // A change from code runs the handler of the newly checked button only.
    form.rbDec->setChecked(true);
    EXPECT_EQ(form.log, (Log{"rbDecClick"}));
    EXPECT_FALSE(form.rbHex->isChecked());

    // One click on an unchecked button: checked by the focus, then clicked; runs once.
    form.log.clear();
    Click(form.rbHex);
    EXPECT_EQ(form.log, (Log{"rbHexClick"}));
    EXPECT_TRUE(form.rbHex->isChecked());
}

TEST_F(WindowState, BoxHandlerRunsOncePerChangeOfState) {
    form.chkCustomString->setFocus();
    Press(Qt::Key_Space);
    EXPECT_EQ(form.log, (Log{"chkCustomStringClick"}));
    EXPECT_TRUE(form.txtCustomString->isEnabled());

    form.chkCustomString->setChecked(true);  // already checked: no change
    EXPECT_EQ(form.log, (Log{"chkCustomStringClick"}));

    Click(form.chkCustomString);
    EXPECT_EQ(form.log, (Log{"chkCustomStringClick", "chkCustomStringClick"}));
    EXPECT_FALSE(form.txtCustomString->isEnabled());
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
        {"rbHex", false, "&H", OutputFormat::Hex, "&H"},
        {"rbDec", true, "&H", OutputFormat::Dec, "&H"},
        {"rbCByteArray", false, "0x", OutputFormat::CByteArray, "0x"},
        // An empty prefix may be switched on.
        {"rbHex", true, "", OutputFormat::Hex, ""},
        // The prefix travels as UTF-8.
        {"rbDec", true, QString::fromUtf8("\u00a3 "), OutputFormat::Dec, "\xc2\xa3 "},
    };
    for (const OptionsCase& c : cases) {
        SCOPED_TRACE(c.radio);
        form.findChild<QRadioButton*>(c.radio)->setChecked(true);
        form.chkCustomString->setChecked(c.prefixOn);
        form.txtCustomString->setText(c.prefixText);
        const ConversionOptions options = form.ReadOptions();
        EXPECT_EQ(options.format, c.format);
        EXPECT_EQ(options.addPrefix, c.prefixOn);
        EXPECT_EQ(options.prefix, c.prefix);
    }
}

TEST_F(WindowState, TypedEmptyPrefixIsKeptWhenSwitchedOn) {
    Click(form.chkCustomString);
    form.txtCustomString->setFocus();
    QTest::keyClick(form.txtCustomString, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.txtCustomString, Qt::Key_Backspace);
    const ConversionOptions options = form.ReadOptions();
    EXPECT_TRUE(options.addPrefix);
    EXPECT_EQ(options.prefix, "");
}

}  // namespace
}  // namespace tarnwell::testing
