// Conversions on the worker: the window while one runs, the progress dialog, Cancel, a close
// during a conversion, an output in place past its point of no return, and the folders the
// dialogs open in, kept between runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProgressDialog>
#include <QPushButton>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/temp_dir.h"
#include "ui/remembered_folders.h"
#include "window_fixture.h"

namespace tarnwell::ui {
namespace {

// A named pipe that is fed zeros from a thread of its own until finished, so that a job
// reading it runs as long as the test wants, a chunk at a time, and its size is unknown.
class PipeFeeder {
  public:
    explicit PipeFeeder(const QString& path) {
        EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Opened for reading too, so that neither end waits for the other to open.
        fd_ = open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        EXPECT_GE(fd_, 0);
        writer_ = std::thread([this] {
            const std::vector<char> zeros(65536, 0);
            while (!done_) {
                if (write(fd_, zeros.data(), zeros.size()) < 0) {
                    usleep(1000);
                }
            }
        });
    }
    // The reader then meets the pipe's end.
    ~PipeFeeder() {
        done_ = true;
        writer_.join();
        close(fd_);
    }

  private:
    int fd_ = -1;
    std::atomic<bool> done_{false};
    std::thread writer_;
};

QProgressDialog* ProgressDialog(QWidget& window) {
    QProgressDialog* dialog = window.findChild<QProgressDialog*>();
    return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
}

class Conversion : public WindowTest {
  protected:
    // Starts converting an endless pipe to `output` and waits for the progress dialog.
    QProgressDialog* StartEndlessConversion(const QString& output) {
        feeder = std::make_unique<PipeFeeder>(Path("feed"));
        ui.inputPathEdit->setText(Path("feed"));
        user.fileAnswers = {output};
        Click(ui.convertButton);
        EXPECT_TRUE(WaitUntil([this] { return ProgressDialog(form) != nullptr; }))
            << "no progress dialog came up";
        return ProgressDialog(form);
    }

    std::unique_ptr<PipeFeeder> feeder;
};

TEST_F(Conversion, WhileItRunsTheControlsAreDisabledAndTheProgressDialogComesUp) {
    QElapsedTimer clock;
    clock.start();
    feeder = std::make_unique<PipeFeeder>(Path("feed"));
    ui.inputPathEdit->setText(Path("feed"));
    user.fileAnswers = {Path("out.txt")};
    Click(ui.convertButton);

    for (QWidget* control :
         {static_cast<QWidget*>(ui.inputGroup), static_cast<QWidget*>(ui.optionsGroup),
          static_cast<QWidget*>(ui.aboutButton), static_cast<QWidget*>(ui.convertButton)}) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_EQ(form.cursor().shape(), Qt::BusyCursor);
    // A second click starts nothing.
    Click(ui.convertButton);
    EXPECT_EQ(user.dialogs.size(), 1u);

    ASSERT_TRUE(WaitUntil([this] { return ProgressDialog(form) != nullptr; }));
    EXPECT_GE(clock.elapsed(), 450);
    QProgressDialog* dialog = ProgressDialog(form);
    EXPECT_EQ(dialog->labelText(), QString::fromUtf8("Converting feed\u2026"));
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Converting feed\u2026"));
    // A pipe's size is unknown: the bar only shows that the job is busy.
    EXPECT_EQ(dialog->maximum(), 0);
    // Modeless, so that the window still hears a close.
    EXPECT_EQ(dialog->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(user.messages.empty());

    feeder.reset();  // the input ends: the conversion completes
    user.messageAnswers = {QMessageBox::No};
    WaitForConversion();
    EXPECT_EQ(ProgressDialog(form), nullptr);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].request.caption, "File Converted");
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(QFile::exists(Path("out.txt")));
}

// The ways a user cancels the dialog.
enum class CancelBy { Button, Escape, CloseButton };

// Asks the progress dialog to cancel the way a user may: its button (clicked as a mouse
// does, so a disabled one takes nothing), Escape, or the window's close button.
void AskToCancel(CancelBy way, QProgressDialog* dialog) {
    switch (way) {
        case CancelBy::Button:
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            break;
        case CancelBy::Escape:
            QTest::keyClick(dialog, Qt::Key_Escape);
            break;
        case CancelBy::CloseButton:
            dialog->close();
            break;
    }
}

TEST_F(Conversion, CancelStopsTheJobLeavesAnExistingOutputAndShowsNoBox) {
    for (CancelBy way : {CancelBy::Button, CancelBy::Escape, CancelBy::CloseButton}) {
        SCOPED_TRACE(static_cast<int>(way));
        QFile::remove(Path("feed"));
        test::WriteFile(scratch / "out.txt", "old bytes");

        QProgressDialog* dialog = StartEndlessConversion(Path("out.txt"));
        ASSERT_NE(dialog, nullptr);
        AskToCancel(way, dialog);
        WaitForConversion();
        feeder.reset();
        EXPECT_EQ(ProgressDialog(form), nullptr);
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(test::ReadFile(scratch / "out.txt"), "old bytes");
        // Nothing written aside is left in the folder either.
        EXPECT_EQ(QDir(Path()).entryList(QDir::Files | QDir::System),
                  (QStringList{"feed", "out.txt"}));
    }
    // A stopped conversion remembers no folder.
    user.fileAnswers = {std::nullopt};
    Click(ui.convertButton);
    EXPECT_EQ(user.dialogs.back().dialog.folder, Path());
}

TEST_F(Conversion, CloseDuringAConversionStopsItAndLeavesNothing) {
    ASSERT_NE(StartEndlessConversion(Path("new.txt")), nullptr);
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(form.close());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ProgressDialog(form), nullptr);
    // Nothing is reported afterwards either.
    QTest::qWait(100);
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(QDir(Path()).entryList(QDir::Files | QDir::System), QStringList{"feed"});
}

// An output with a second name is written in place, and an endless input keeps the job past
// the moment its old content went: no cancel can keep that content any more, so none is
// offered, and the whole text follows.
class InPlaceConversion : public Conversion {
  protected:
    // Starts it and waits until the dialog tells that the job is finishing.
    QProgressDialog* StartFinishing() {
        test::WriteFile(scratch / "out.txt", "old bytes");
        std::filesystem::create_hard_link(scratch / "out.txt", scratch / "second-name.txt");
        QProgressDialog* dialog = StartEndlessConversion(Path("out.txt"));
        EXPECT_TRUE(WaitUntil([&] {
            return dialog != nullptr && dialog->labelText() == kFinishing;
        })) << "the dialog never told that the job is finishing";
        return dialog;
    }
    // The text under both names is the new one, in hex two digits for each zero of the pipe.
    void ExpectTheNewText() {
        const std::string text = test::ReadFile(scratch / "second-name.txt");
        EXPECT_GT(text.size(), 0u);
        EXPECT_EQ(text.size() % 2, 0u);
        EXPECT_EQ(text.find_first_not_of('0'), std::string::npos) << text.substr(0, 80);
        EXPECT_EQ(QDir(Path()).entryList(QDir::Files | QDir::System),
                  (QStringList{"feed", "out.txt", "second-name.txt"}));
    }

    const QString kFinishing = QString::fromUtf8("Finishing: the old content is already replaced");
};

TEST_F(InPlaceConversion, PastThePointOfNoReturnCancelIsUnavailableAndTheTextIsFinished) {
    for (CancelBy way : {CancelBy::Button, CancelBy::Escape, CancelBy::CloseButton}) {
        SCOPED_TRACE(static_cast<int>(way));
        QFile::remove(Path("feed"));
        QFile::remove(Path("second-name.txt"));
        user.messages.clear();
        QProgressDialog* dialog = StartFinishing();
        ASSERT_NE(dialog, nullptr);
        QPushButton* cancel = dialog->findChild<QPushButton*>();
        EXPECT_FALSE(cancel->isEnabled());
        AskToCancel(way, dialog);
        // The dialog stands, the job runs on, and the window waits for it.
        QTest::qWait(200);
        EXPECT_EQ(ProgressDialog(form), dialog);
        EXPECT_EQ(dialog->labelText(), kFinishing);
        EXPECT_FALSE(ui.convertButton->isEnabled());

        feeder.reset();  // the input ends: the text is whole
        user.messageAnswers = {QMessageBox::No};
        WaitForConversion();
        EXPECT_EQ(ProgressDialog(form), nullptr);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].request.caption, "File Converted");
        ExpectTheNewText();
    }
}

// Closing the window, as the end of a session or a signal does, waits for the whole text with
// the progress shown, then closes without a box.
TEST_F(InPlaceConversion, ACloseWaitsForTheWholeTextThenClosesWithoutABox) {
    QProgressDialog* dialog = StartFinishing();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(form.close());
    // A second request changes nothing.
    EXPECT_FALSE(form.close());
    QTest::qWait(200);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ProgressDialog(form), dialog);

    feeder.reset();
    ASSERT_TRUE(WaitUntil([this] { return !form.isVisible(); })) << "the window never closed";
    EXPECT_EQ(ProgressDialog(form), nullptr);
    EXPECT_TRUE(user.messages.empty());
    ExpectTheNewText();
}

TEST_F(Conversion, SaveDialogOpensBesideTheInputThenWhereTheLastOutputWentAfterARestart) {
    ASSERT_TRUE(QDir(Path()).mkpath("in"));
    ASSERT_TRUE(QDir(Path()).mkpath("out"));
    test::WriteFile(scratch / "in" / "logo.png", "AB");
    ui.inputPathEdit->setText(Path("in/logo.png"));
    user.fileAnswers = {Path("out/Hex_logo.txt")};
    user.messageAnswers = {QMessageBox::No};
    Click(ui.convertButton);
    WaitForConversion();
    EXPECT_EQ(user.dialogs.at(0).dialog.folder, Path("in"));
    EXPECT_EQ(user.dialogs.at(0).dialog.fileName, "Hex_logo.txt");

    // A failed conversion elsewhere does not move it.
    user.fileAnswers = {Path("missing folder/x.txt")};
    Click(ui.convertButton);
    WaitForConversion();

    // The next run.
    ScriptedInteraction nextUser;
    App().setInteraction(&nextUser);
    MainWindow restarted(nextUser);
    WindowControls controls(restarted);
    restarted.show();
    controls.inputPathEdit->setText(Path("in/logo.png"));
    nextUser.fileAnswers = {std::nullopt};
    Click(controls.convertButton);
    ASSERT_EQ(nextUser.dialogs.size(), 1u);
    EXPECT_EQ(nextUser.dialogs[0].dialog.folder, Path("out"));
    EXPECT_EQ(nextUser.dialogs[0].dialog.fileName, "Hex_logo.txt");
}

TEST_F(Conversion, OpenDialogOpensWhereTheLastInputWasPickedAfterARestart) {
    user.fileAnswers = {std::nullopt};
    Click(ui.browseButton);
    EXPECT_EQ(user.dialogs.at(0).dialog.folder, "");

    user.fileAnswers = {Path("pictures/logo.png")};
    Click(ui.browseButton);

    ScriptedInteraction nextUser;
    App().setInteraction(&nextUser);
    MainWindow restarted(nextUser);
    restarted.show();
    nextUser.fileAnswers = {std::nullopt};
    Click(WindowControls(restarted).browseButton);
    ASSERT_EQ(nextUser.dialogs.size(), 1u);
    EXPECT_EQ(nextUser.dialogs[0].dialog.folder, Path("pictures"));
    EXPECT_EQ(nextUser.dialogs[0].dialog.fileName, "");
}

// A run killed while it saved its settings left their lock behind: the next start removes
// it. A lock a live run holds stays.
TEST(SettingsLock, AStaleOneIsGoneAtTheNextStartALiveOneStays) {
    QSettings().setValue("folders/lastInput", "/");
    const QString lockPath = QSettings().fileName() + ".lock";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockPath);
        // Ends without unlocking, as a killed run does.
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(QFile::exists(lockPath));
    removeStaleSettingsLock();
    EXPECT_FALSE(QFile::exists(lockPath));

    QLockFile held(lockPath);
    ASSERT_TRUE(held.tryLock(0));
    removeStaleSettingsLock();
    EXPECT_TRUE(QFile::exists(lockPath));
    held.unlock();
    QSettings().clear();
}

// Keeping a folder never waits for the settings file: while another run holds its lock, the
// folder is kept and read back at once, and reaches the file once the lock is free.
TEST(SettingsSave, AFolderIsKeptAtOnceAndSavedOnceTheLockIsFree) {
    const QString settingsPath = QSettings().fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsPath).absolutePath()));
    QLockFile held(settingsPath + ".lock");
    ASSERT_TRUE(held.tryLock(0));
    rememberOutputFolder("/srv/kept/out.txt");
    EXPECT_EQ(lastOutputFolder(), "/srv/kept");
    QFile file(settingsPath);
    EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll().contains("/srv/kept"))
        << "the save waited for the lock on the calling thread";
    file.close();

    held.unlock();
    waitForSavedSettings();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("/srv/kept"));
    EXPECT_EQ(lastOutputFolder(), "/srv/kept");
    QSettings().clear();
}

}  // namespace
}  // namespace tarnwell::ui
