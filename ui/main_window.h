#pragma once

#include <QWidget>
#include <exception>

#include "core/forms/conversion_options.h"
#include "ui/conversion_job.h"
#include "ui/conversion_progress.h"
#include "ui/user_interaction.h"
#include "ui_main_window.h"

namespace tarnwell::ui {

// The program's one window: pick a file, choose a format and an optional prefix, convert.
// Conversions run on a worker while the window goes on answering.
class MainWindow : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(UserInteraction& interaction, QWidget* parent = nullptr);

    // Puts a file handed over from the desktop or the command line into the input box.
    void setInputPath(const QString& path);

    // The options as the controls show them.
    ConversionOptions options() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private slots:
    void browse();
    void convert();
    void showAbout();
    void updatePrefixControls();
    void allowPrefix();
    void forbidPrefix();
    void finishConversion();
    void reportConverted();
    void reportFailure(std::exception_ptr error);

  private:
    // The work of convert(); its errors go to the application's error handler.
    void startConversion();
    void setControlsEnabled(bool enabled);
    // A close held back until the job's end comes now; true if it did.
    bool closeIfAsked();

    Ui::MainWindow ui_;
    UserInteraction& interaction_;
    FileDialog openDialog_{FileDialog::Kind::Open};
    FileDialog saveDialog_{FileDialog::Kind::Save};
    ConversionJob job_;
    ConversionProgress progress_{this};
    QString outputPath_;
    // A close came while the job finished a text in place: the window closes at its end.
    bool closeWhenDone_ = false;
    bool placed_ = false;
};

}  // namespace tarnwell::ui
