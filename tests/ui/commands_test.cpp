// Browse, Convert and About with scripted answers, through real files in a scratch folder.
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/platform/system_failure.h"

#include "support/temp_dir.h"
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

using MessageShown = ScriptedInteraction::MessageShown;

// The system's reasons, as the window shows them: Linux has one for a missing file and a
// missing folder, Windows one each.
QString NoSuchFile() {
#ifdef _WIN32
    return QString::fromStdString(SystemErrorDescription(ERROR_FILE_NOT_FOUND));
#else
    return QString::fromStdString(SystemErrorDescription(ENOENT));
#endif
}
QString NoSuchFolder() {
#ifdef _WIN32
    return QString::fromStdString(SystemErrorDescription(ERROR_PATH_NOT_FOUND));
#else
    return QString::fromStdString(SystemErrorDescription(ENOENT));
#endif
}

class Commands : public WindowTest {
  protected:
    // Requires exactly one box since the test began, so call it before anything else shows one.
    // The ASSERT leaves only this helper: the calling test goes on after a failure.
    void ExpectErrorBox(const QString& text) {
        ASSERT_EQ(user.messages.size(), 1u);
        const MessageShown& box = user.messages.front();
        EXPECT_EQ(box.request.text, text);
        EXPECT_EQ(box.request.caption, "Quenlow Converter");
        EXPECT_EQ(box.request.icon, QMessageBox::Critical);
        EXPECT_EQ(box.request.buttons, QMessageBox::Ok);
        EXPECT_EQ(box.owner, &form);
    }
};

TEST_F(Commands, BrowsePutsTheConfirmedPathInAndReopensWithIt) {
    // Scripted answers are used up in order, one for each file dialog. The second path leads
    // through folders that do not exist, and it is still put in as given.
    user.fileAnswers = {Path("first.bin"), Path("does/not/exist.bin")};
    Click(ui.browseButton);
    EXPECT_EQ(ui.inputPathEdit->text(), Path("first.bin"));
    Click(ui.browseButton);
    EXPECT_EQ(ui.inputPathEdit->text(), Path("does/not/exist.bin"));

    ASSERT_EQ(user.dialogs.size(), 2u);
    const FileDialog& first = user.dialogs[0].dialog;
    EXPECT_EQ(first.kind, FileDialog::Kind::Open);
    EXPECT_EQ(first.title, "");  // the system's own title
    EXPECT_EQ(first.fileName, "");
    EXPECT_EQ(user.dialogs[0].owner, &form);
    EXPECT_EQ(user.dialogs[1].dialog.fileName, Path("first.bin"));
}

TEST_F(Commands, CancelledBrowseKeepsTypedOrPickedPath) {
    ui.inputPathEdit->setText("typed by hand.bin");
    // Cancel, pick, cancel: the first must leave the typed text, the last the picked path.
    user.fileAnswers = {std::nullopt, Path("picked.bin"), std::nullopt};
    Click(ui.browseButton);
    EXPECT_EQ(ui.inputPathEdit->text(), "typed by hand.bin");
    Click(ui.browseButton);
    Click(ui.browseButton);
    EXPECT_EQ(ui.inputPathEdit->text(), Path("picked.bin"));
    // The cancelled third use still opened with the name picked before.
    EXPECT_EQ(user.dialogs[2].dialog.fileName, Path("picked.bin"));
    EXPECT_TRUE(user.messages.empty());
}

// One proposal for the save dialog: the format's prefix, then the input's name with its last
// extension replaced by .txt. So archive.tar.gz becomes C_ByteArray_archive.tar.txt, and an empty
// input leaves Hex_.txt.
struct ProposalCase {
    const char* radio;
    QString input;
    QString proposed;
    QString folder;  // with no output remembered: the input's, where it exists, as Qt writes it
};

TEST_F(Commands, CancelledSaveDialogTouchesNothingAndShowsNothing) {
    const std::vector<ProposalCase> cases = {
        {"hexRadio", "", "Hex_.txt", ""},
        {"decRadio", Path("logo.png"), "Dec_logo.txt", QtPath()},
        {"cArrayRadio", Path("archive.tar.gz"), "C_ByteArray_archive.tar.txt", QtPath()},
        // A folder that does not exist: the working folder, as before.
        {"hexRadio", "/no such folder/logo.png", "Hex_logo.txt", ""},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.radio);
        // Cleared so that index 0 is this case's dialog. Messages are not cleared, so the one
        // check after the loop covers all the cases.
        user.dialogs.clear();
        form.findChild<QRadioButton*>(c.radio)->setChecked(true);
        ui.inputPathEdit->setText(c.input);
        // The cancel also keeps any output folder from being remembered, which would otherwise
        // replace the folder expected by the later cases.
        user.fileAnswers = {std::nullopt};
        Click(ui.convertButton);
        ASSERT_EQ(user.dialogs.size(), 1u);
        EXPECT_EQ(user.dialogs[0].dialog.kind, FileDialog::Kind::Save);
        EXPECT_EQ(user.dialogs[0].dialog.title, "Choose where to save output file");
        EXPECT_EQ(user.dialogs[0].dialog.fileName, c.proposed);
        EXPECT_EQ(user.dialogs[0].dialog.folder, c.folder);
        EXPECT_EQ(user.dialogs[0].owner, &form);
    }
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(QDir(Path()).isEmpty());
}

TEST_F(Commands, ConvertWritesTheFileAndAnswerNoOpensNothing) {
    // The length is given because the text starts with a zero byte; without it the string would be
    // empty.
    test::WriteFile(scratch / "in.bin", std::string("\x00\x0a\xff", 3));
    ui.inputPathEdit->setText(Path("in.bin"));
    ui.decRadio->setChecked(true);
    ui.prefixCheckBox->setChecked(true);
    user.fileAnswers = {Path("out")};  // no extension is added
    user.messageAnswers = {QMessageBox::No};

    Click(ui.convertButton);
    // The conversion runs on a worker, so the output and the closing box are there only after this
    // wait.
    WaitForConversion();

    // Bytes 0, 10 and 255 in decimal, each behind the prefix the box already held and followed by
    // a comma.
    EXPECT_EQ(test::ReadFile(scratch / "out"), "&H0,&H10,&H255,");
    ASSERT_EQ(user.messages.size(), 1u);
    const MessageShown& box = user.messages.front();
    EXPECT_EQ(box.request.text,
              "File has been converted!\r\n\r\nWould you like to open the output file?");
    EXPECT_EQ(box.request.caption, "File Converted");
    EXPECT_EQ(box.request.icon, QMessageBox::Information);
    EXPECT_EQ(box.request.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.owner, &form);
    EXPECT_TRUE(user.opened.empty());
}

TEST_F(Commands, AnswerYesOpensTheOutputFile) {
    test::WriteFile(scratch / "in.bin", "AB");
    ui.inputPathEdit->setText(Path("in.bin"));
    user.fileAnswers = {Path("Hex_in.txt")};
    user.messageAnswers = {QMessageBox::Yes};

    Click(ui.convertButton);
    WaitForConversion();

    // No format is chosen, so this also pins Hex as the one a new window starts with: A is 0x41
    // and B is 0x42, written with nothing between.
    EXPECT_EQ(test::ReadFile(scratch / "Hex_in.txt"), "4142");
    EXPECT_EQ(user.opened, std::vector<QUrl>{QUrl::fromLocalFile(Path("Hex_in.txt"))});
}

TEST_F(Commands, ExistingOutputIsReplacedWithoutAQuestion) {
    test::WriteFile(scratch / "in.bin", "A");
    // Longer than the new text, so a write over the old bytes that did not cut the file would
    // leave a tail behind "41".
    test::WriteFile(scratch / "out.txt", "an older and longer content");
    ui.inputPathEdit->setText(Path("in.bin"));
    user.fileAnswers = {Path("out.txt")};
    user.messageAnswers = {QMessageBox::No};
    Click(ui.convertButton);
    WaitForConversion();
    EXPECT_EQ(test::ReadFile(scratch / "out.txt"), "41");
}

TEST_F(Commands, ConvertingAFileOntoItselfReplacesItWithItsText) {
    test::WriteFile(scratch / "self.bin", "abc");
    ui.inputPathEdit->setText(Path("self.bin"));
    // Input and output are one file, so its three bytes must all be read before they are lost to
    // the text: 61, 62 and 63 for a, b and c.
    user.fileAnswers = {Path("self.bin")};
    user.messageAnswers = {QMessageBox::No};
    Click(ui.convertButton);
    WaitForConversion();
    EXPECT_EQ(test::ReadFile(scratch / "self.bin"), "616263");
}

TEST_F(Commands, MissingInputShowsTheOpenErrorWithTheAbsolutePath) {
    test::WriteFile(scratch / "out.txt", "keep me");
    const QString before = QDir::currentPath();
    // The input is given by its bare name, so the process must stand in the scratch folder until
    // the conversion has ended; the message then shows the full path.
    ASSERT_TRUE(QDir::setCurrent(Path()));
    ui.inputPathEdit->setText("missing.bin");  // relative to the current folder
    ui.decRadio->setChecked(true);
    user.fileAnswers = {Path("out.txt")};

    Click(ui.convertButton);
    WaitForConversion();
    // Put back before the checks: the current folder belongs to the whole process, and later tests
    // would inherit it.
    QDir::setCurrent(before);

    ExpectErrorBox("Cannot open file \"" + Path("missing.bin") + "\". " + NoSuchFile() + ".");
    EXPECT_EQ(test::ReadFile(scratch / "out.txt"), "keep me");

    // The window goes on as it was.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ui.inputPathEdit->text(), "missing.bin");
    EXPECT_TRUE(ui.decRadio->isChecked());
    user.messageAnswers = {QMessageBox::No};
    Click(ui.aboutButton);
    // The error box and the About box: the window still answers a click.
    EXPECT_EQ(user.messages.size(), 2u);
}

TEST_F(Commands, EmptyInputPathProposesHexAndFailsToOpen) {
    user.fileAnswers = {Path("Hex_.txt")};
    Click(ui.convertButton);
    WaitForConversion();
    EXPECT_EQ(user.dialogs.at(0).dialog.fileName, "Hex_.txt");
    // An empty path stays empty in the message and is not made absolute, unlike "missing.bin"
    // above. The reason expected is the missing folder's, which differs from the missing file's on
    // Windows.
    ExpectErrorBox("Cannot open file \"\". " + NoSuchFolder() + ".");
    EXPECT_FALSE(QFile::exists(Path("Hex_.txt")));
}

TEST_F(Commands, OutputInAMissingFolderShowsTheCreateError) {
    test::WriteFile(scratch / "in.bin", "A");
    ui.inputPathEdit->setText(Path("in.bin"));
    // The input is readable, so the failure is the output's; the missing folder is not created for
    // it.
    user.fileAnswers = {Path("no such folder/out.txt")};
    Click(ui.convertButton);
    WaitForConversion();
    ExpectErrorBox("Cannot create file \"" + Path("no such folder/out.txt") + "\". " +
                   NoSuchFolder() + ".");
}

QString ExpectedAboutText() {
    // The version macro has to be a string literal, since it is joined to its neighbours at
    // compile time.
    return "Tarnwell Converter\r\nv" TARNWELL_TEST_SHORT_VERSION
           "\r\n\r\n"
           "Convert any file into a formatted array of bytes.\r\n\r\n"
           "Free & Open Source Software\r\nMade with C++ and Qt\r\n\r\n"
           "Made by Vellicor\r\n\r\n"
           "Visit our website for more amazing software!\r\n"
           "Would you like to visit our website?";
}

TEST_F(Commands, AboutShowsTwelveLinesAndYesOpensTheSite) {
    user.messageAnswers = {QMessageBox::Yes};
    // About needs no wait: its box is shown and answered before the click returns.
    Click(ui.aboutButton);
    ASSERT_EQ(user.messages.size(), 1u);
    const MessageShown& box = user.messages.front();
    EXPECT_EQ(box.request.text, ExpectedAboutText());
    // Eleven line breaks make twelve pieces, four of them empty.
    EXPECT_EQ(box.request.text.split("\r\n").size(), 12);
    EXPECT_EQ(box.request.caption, "Vellicor Tarnwell Converter");
    EXPECT_EQ(box.request.icon, QMessageBox::Information);
    EXPECT_EQ(box.request.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.owner, &form);
    EXPECT_EQ(user.opened, std::vector<QUrl>{QUrl(TARNWELL_TEST_ABOUT_SITE_URL)});
}

TEST_F(Commands, AboutAnsweredNoOpensNothing) {
    user.messageAnswers = {QMessageBox::No};
    Click(ui.aboutButton);
    EXPECT_TRUE(user.opened.empty());
}

// Sends a drag onto the window and drops it; returns whether the window took it.
bool Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a refused enter means no drop event is sent.
    if (!enter.isAccepted()) {
        return false;
    }
    // Move is offered along with copy, so that the check below can tell the two apart.
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Never a move: the source must not delete what it offered.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return drop.isAccepted();
}

TEST_F(Commands, DroppedFileSetsTheInputPathOnly) {
    // Options are set first so that a drop that reset them would be noticed.
    ui.decRadio->setChecked(true);
    ui.prefixCheckBox->setChecked(true);
    ui.prefixEdit->setText("0x");
    // Of two files the first is taken, and the second is ignored.
    EXPECT_TRUE(Drop(&form, {QUrl::fromLocalFile("/srv/some file.bin"),
                             QUrl::fromLocalFile("/srv/second.bin")}));
    EXPECT_EQ(ui.inputPathEdit->text(), QDir::toNativeSeparators("/srv/some file.bin"));
    EXPECT_TRUE(ui.decRadio->isChecked());
    EXPECT_TRUE(ui.prefixCheckBox->isChecked());
    EXPECT_EQ(ui.prefixEdit->text(), "0x");

    // A web address is no local file: the drag is refused and the earlier path stays.
    EXPECT_FALSE(Drop(&form, {QUrl("https://vellicor.example/file.bin")}));
    EXPECT_EQ(ui.inputPathEdit->text(), QDir::toNativeSeparators("/srv/some file.bin"));

    // The edit boxes leave drops to the window rather than inserting the text.
    EXPECT_FALSE(ui.prefixEdit->acceptDrops());
    EXPECT_FALSE(ui.inputPathEdit->acceptDrops());
}

}  // namespace
}  // namespace tarnwell::ui
