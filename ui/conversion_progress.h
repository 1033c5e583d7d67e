#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>

namespace tarnwell {
class SharedProgress;
}

namespace tarnwell::ui {

// Shows how far a running job has got once it has run for half a second, in a dialog with a
// Cancel button. The dialog is modeless: a window blocked by a modal one would not hear the
// window manager's close, and the window disables its own controls instead. Once the job has
// begun replacing an output's old content in place it can no longer stop: the dialog says so,
// its Cancel is unavailable, and Escape and its close button leave it standing.
class ConversionProgress : public QObject {
    Q_OBJECT

  public:
    // How long a job runs before the dialog comes up.
    static constexpr int kDelayMilliseconds = 500;

    explicit ConversionProgress(QWidget* window);

    // Follows `progress` from now on; `inputName` is the file name the dialog names.
    void follow(const SharedProgress& progress, const QString& inputName);
    // The job has ended: the dialog goes.
    void end();

  signals:
    // Cancel, Escape or the dialog's close button. A receiver that stops the job does so
    // before the emit returns, so that the dialog knows at once whether the stop came too late.
    void cancelRequested();

  private:
    void update();
    // Asks for the cancel; true where the job can still stop, so the dialog may go.
    bool cancel();
    bool finishing() const;

    QWidget* window_;
    QTimer poll_;
    QElapsedTimer sinceStart_;
    const SharedProgress* progress_ = nullptr;
    QString inputName_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace tarnwell::ui
