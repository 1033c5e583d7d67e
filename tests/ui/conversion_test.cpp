// Conversions on the worker: the window while one runs, the progress dialog, Cancel, a close
// during a conversion, and the folders the dialogs open in, kept between runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <atomic>
#include <memory>
#include <thread>

#include "support/temp_dir.h"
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

TEST_F(Conversion, CancelStopsTheJobLeavesAnExistingOutputAndShowsNoBox) {
    for (CancelBy way : {CancelBy::Button, CancelBy::Escape, CancelBy::CloseButton}) {
        SCOPED_TRACE(static_cast<int>(way));
        QFile::remove(Path("feed"));
        test::WriteFile(scratch / "out.txt", "old bytes");

        QProgressDialog* dialog = StartEndlessConversion(Path("out.txt"));
        ASSERT_NE(dialog, nullptr);
        switch (way) {
            case CancelBy::Button:
                dialog->findChild<QPushButton*>()->click();
                break;
            case CancelBy::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case CancelBy::CloseButton:
                dialog->close();
                break;
        }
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

}  // namespace
}  // namespace tarnwell::ui
