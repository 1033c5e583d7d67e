// The real dialogs and message boxes, driven from inside their own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "scratch_test.h"
#include "support/temp_dir.h"
#include "ui/desktop_interaction.h"

namespace tarnwell::ui {
namespace {

// Runs `act` on the modal widget of type T as soon as it is up.
template <typename T>
void WhenShown(std::function<void(T*)> act, int triesLeft = 200) {
    // The timer has to be armed before the call that opens the dialog: that call blocks in the
    // dialog's own event loop, and it is this loop that fires the timer. `act` is captured by
    // value because WhenShown has long returned by then. Tries come 10 ms apart, so the default
    // 200 retries wait about two seconds.
    QTimer::singleShot(10, [act, triesLeft] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            act(widget);
        } else if (triesLeft > 0) {
            // A modal widget of another type counts as not there yet. Each retry arms one new
            // single-shot timer, so `act` runs at most once.
            WhenShown<T>(act, triesLeft - 1);
        } else {
            ADD_FAILURE() << "the dialog never came up";
        }
    });
}

// "fileNameEdit" is the object name Qt gives the name field of its own dialog. A native dialog has
// no such child, and the result is then null.
QLineEdit* NameField(QFileDialog* dialog) { return dialog->findChild<QLineEdit*>("fileNameEdit"); }

// Types `name` into the dialog and presses Enter; notes whether a question box then came up
// (and closes it, so that the test goes on).
void TypeAndConfirm(QFileDialog* dialog, const QString& name, bool* askedAnything) {
    QLineEdit* field = NameField(dialog);
    // A failed ASSERT returns from the function it stands in, which is why this helper returns
    // void and hands its finding back through `askedAnything`.
    ASSERT_NE(field, nullptr);
    field->setText(name);
    QTest::keyClick(field, Qt::Key_Return);
    // Tied to the dialog, so that it dies with it when no question came.
    QTimer::singleShot(50, dialog, [dialog, askedAnything] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            *askedAnything = true;
            box->reject();
            dialog->reject();
        }
    });
}

// Drives the real DesktopInteraction without a main window, so every dialog and box is opened with
// a null owner.
class DesktopDialogs : public ScratchTest {
  protected:
    DesktopInteraction desktop;
};

TEST_F(DesktopDialogs, OpenDialogAcceptsAFileThatDoesNotExistInAFolderThatDoesNot) {
    FileDialog dialog(FileDialog::Kind::Open);
    // Neither the folder nor the file is created, so a dialog that insisted on an existing file
    // would refuse this name.
    const QString missing = Path("no folder/no file.bin");
    bool asked = false;
    QString title;
    // Capturing the locals by reference works because executeFileDialog returns only after the
    // dialog has closed.
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        title = shown->windowTitle();
        EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptOpen);
        // Both forms mean that no filter hides files from the user.
        EXPECT_TRUE(shown->nameFilters().isEmpty() ||
                    shown->nameFilters() == QStringList{"All Files (*)"});
        TypeAndConfirm(shown, missing, &asked);
    });
    EXPECT_TRUE(desktop.executeFileDialog(nullptr, dialog));
    EXPECT_FALSE(asked);
    // Path gives native separators, but the dialog answers with "/" on every platform, so the
    // expected name is converted first.
    EXPECT_EQ(dialog.fileName, QDir::fromNativeSeparators(missing));
    EXPECT_EQ(title, "Open");  // Qt's default title
}

TEST_F(DesktopDialogs, DialogOpensWithTheNameLastConfirmed) {
    FileDialog dialog(FileDialog::Kind::Open);
    dialog.fileName = Path("picked before.bin");
    test::WriteFile(scratch / "picked before.bin", "");
    QString filledIn;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        filledIn = NameField(shown)->text();
        QTest::keyClick(NameField(shown), Qt::Key_Return);
    });
    EXPECT_TRUE(desktop.executeFileDialog(nullptr, dialog));
    // The field holds only the name, as the dialog already stands in its folder; confirming it
    // untouched must still give back the full path.
    EXPECT_EQ(filledIn, "picked before.bin");
    EXPECT_EQ(dialog.fileName, QtPath("picked before.bin"));
}

TEST_F(DesktopDialogs, NameInAFolderThatDoesNotExistComesBackWhole) {
    FileDialog dialog(FileDialog::Kind::Open);
    dialog.fileName = Path("no folder/deeper/x.bin");
    // Nothing is typed here, so the path that comes back can only stem from the name set
    // beforehand.
    WhenShown<QFileDialog>(
        [&](QFileDialog* shown) { QTest::keyClick(NameField(shown), Qt::Key_Return); });
    EXPECT_TRUE(desktop.executeFileDialog(nullptr, dialog));
    EXPECT_EQ(dialog.fileName, QtPath("no folder/deeper/x.bin"));
}

TEST_F(DesktopDialogs, DialogOpensInItsFolderWhenTheNameHoldsNone) {
    // The folder must exist before the dialog opens, or the dialog could not start in it.
    ASSERT_TRUE(QDir(Path()).mkpath("outputs"));
    const QString folder = Path("outputs");

    FileDialog save(FileDialog::Kind::Save);
    save.folder = folder;
    save.fileName = "Hex_in.txt";
    QString shownFolder, filledIn;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        shownFolder = shown->directory().absolutePath();
        filledIn = NameField(shown)->text();
        QTest::keyClick(NameField(shown), Qt::Key_Return);
    });
    EXPECT_TRUE(desktop.executeFileDialog(nullptr, save));
    EXPECT_EQ(shownFolder, QtPath("outputs"));
    EXPECT_EQ(filledIn, "Hex_in.txt");
    // The bare name is joined to the folder the dialog stood in: "outputs" and "Hex_in.txt" give
    // "outputs/Hex_in.txt".
    EXPECT_EQ(save.fileName, QtPath("outputs/Hex_in.txt"));

    FileDialog open(FileDialog::Kind::Open);
    open.folder = folder;
    WhenShown<QFileDialog>([&](QFileDialog* shown) {
        shownFolder = shown->directory().absolutePath();
        shown->reject();
    });
    EXPECT_FALSE(desktop.executeFileDialog(nullptr, open));
    EXPECT_EQ(shownFolder, QtPath("outputs"));
}

TEST_F(DesktopDialogs, CancelLeavesTheNameAsItWas) {
    FileDialog dialog(FileDialog::Kind::Open);
    dialog.fileName = Path("kept.bin");
    WhenShown<QFileDialog>([](QFileDialog* shown) { shown->reject(); });
    EXPECT_FALSE(desktop.executeFileDialog(nullptr, dialog));
    // Compared with Path, not QtPath: after a cancel even the separators must be unchanged, so on
    // Windows the name still has "\".
    EXPECT_EQ(dialog.fileName, Path("kept.bin"));
}

TEST_F(DesktopDialogs, SaveDialogReplacesWithoutAskingAndAddsNoExtension) {
    test::WriteFile(scratch / "exists.txt", "");

    // The first name exists already, which would normally bring up a question about replacing it.
    // The second would show an extension added by the dialog, for instance one taken over from the
    // suggested "Hex_in.txt".
    for (const QString& name : {QString("exists.txt"), QString("no extension")}) {
        SCOPED_TRACE(name.toStdString());
        FileDialog dialog(FileDialog::Kind::Save);
        dialog.title = "Choose where to save output file";
        dialog.fileName = "Hex_in.txt";
        bool asked = false;
        QString title;
        WhenShown<QFileDialog>([&](QFileDialog* shown) {
            title = shown->windowTitle();
            EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
            EXPECT_EQ(NameField(shown)->text(), "Hex_in.txt");
            // A full path is typed, so the result does not depend on the folder in which the
            // dialog happened to open.
            TypeAndConfirm(shown, Path(name), &asked);
        });
        EXPECT_TRUE(desktop.executeFileDialog(nullptr, dialog));
        EXPECT_FALSE(asked);
        EXPECT_EQ(dialog.fileName, QtPath(name));
        EXPECT_EQ(title, "Choose where to save output file");
    }
}

TEST_F(DesktopDialogs, MessageBoxShowsTheRequestAndReturnsTheAnswer) {
    // The text holds line breaks, "&" and tags, which must all reach the box unaltered. In Qt's
    // automatic text format the <b> could make it rich text, and the tags would vanish.
    const MessageBoxRequest request{"First line\r\n\r\nFree & <b>plain</b>?", "Caption",
                                    QMessageBox::Information, QMessageBox::Yes | QMessageBox::No};
    WhenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), "Caption");
        EXPECT_EQ(box->text(), "First line\r\n\r\nFree & <b>plain</b>?");
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(desktop.showMessage(nullptr, request), QMessageBox::No);

    // WhenShown serves one box only, so it is armed again. Answering Yes this time shows that the
    // result follows the button clicked and is not a fixed value.
    WhenShown<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(desktop.showMessage(nullptr, request), QMessageBox::Yes);
}

}  // namespace
}  // namespace tarnwell::ui
