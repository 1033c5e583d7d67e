// What assistive technology hears of the window, and the keys a user presses with Alt.
#include <QAccessible>

#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

using Accessibility = WindowTest;

struct NameCase {
    const char* control;
    QString name;
};

// Each control is named by the words a user sees beside it.
TEST_F(Accessibility, EveryControlIsNamedByTheWordsBesideIt) {
    // An edit box has no caption of its own, so inputPathEdit is expected to share its group's
    // name and prefixEdit its check box's. The names carry no ampersand, although the captions
    // mark a letter with one.
    const std::vector<NameCase> cases = {
        {"inputGroup", "File to convert:"},
        {"inputPathEdit", "File to convert:"},
        {"browseButton", "Browse"},
        {"optionsGroup", "Convert to:"},
        {"hexRadio", "Hex"},
        {"decRadio", "Dec"},
        {"cArrayRadio", "C Byte Array"},
        {"prefixCheckBox", "Add prefix before each byte:"},
        {"prefixEdit", "Add prefix before each byte:"},
        {"aboutButton", "About"},
        {"convertButton", "Convert"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.control);
        auto* control = form.findChild<QWidget*>(c.control);
        ASSERT_NE(control, nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), c.name);
    }
}

struct MnemonicCase {
    Qt::Key key;
    const char* what;
};

TEST_F(Accessibility, AltWithTheUnderlinedLetterReachesEachControl) {
    // Each letter once: no two controls share one.
    QStringList letters;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        QString caption = control->property("text").toString();
        // A group box keeps its caption in title and has no text property, so the line above gives
        // an empty string for it.
        if (auto* group = qobject_cast<QGroupBox*>(control)) caption = group->title();
        const qsizetype marker = caption.indexOf('&');
        // A line edit's text is content, where an ampersand marks no key. For a caption such as
        // "&Browse" the marker is 0 and the letter kept is "b".
        if (marker >= 0 && qobject_cast<QLineEdit*>(control) == nullptr) {
            letters << caption.mid(marker + 1, 1).toLower();
        }
    }
    letters.sort();
    // A letter used twice would stand twice in the sorted list and fail here. All eight are
    // pressed below.
    EXPECT_EQ(letters, (QStringList{"a", "b", "c", "d", "f", "h", "p", "r"}));

    // Focus starts elsewhere, so that finding it in the path edit proves Alt+F moved it.
    ui.convertButton->setFocus();
    Press(Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), ui.inputPathEdit);
    Press(Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(ui.decRadio->isChecked());
    // A button's mnemonic clicks it as the mouse does, seen pressed for a moment first.
    Press(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([this] { return ui.prefixCheckBox->isChecked(); }));
    EXPECT_TRUE(ui.prefixEdit->isEnabled());
    Press(Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(ui.cArrayRadio->isChecked());
    Press(Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(ui.hexRadio->isChecked());

    // Both file dialogs are cancelled, so Browse and Convert show no message and the single answer
    // is left for About.
    user.fileAnswers = {std::nullopt, std::nullopt};
    user.messageAnswers = {QMessageBox::No};
    Press(Qt::Key_B, Qt::AltModifier);
    // Waiting for each dialog before the next key fixes the order: Open at index 0, Save at 1.
    EXPECT_TRUE(WaitUntil([this] { return user.dialogs.size() == 1; }));
    Press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([this] { return user.dialogs.size() == 2; }));
    Press(Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(WaitUntil([this] { return user.messages.size() == 1; }));
    // A wait that ran out only records a failure, so the size is asserted before indexing.
    ASSERT_EQ(user.dialogs.size(), 2u);
    EXPECT_EQ(user.dialogs[0].dialog.kind, FileDialog::Kind::Open);
    EXPECT_EQ(user.dialogs[1].dialog.kind, FileDialog::Kind::Save);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].request.caption, "Vellicor Tarnwell Converter");
}

}  // namespace
}  // namespace tarnwell::ui
