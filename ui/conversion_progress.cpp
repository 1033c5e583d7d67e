#include "ui/conversion_progress.h"

#include "core/job/conversion_observer.h"
#include "ui/window_texts.h"

namespace tarnwell::ui {

namespace {

// The bar counts in thousandths: an int cannot count the bytes of a large input.
constexpr int kSteps = 1000;
constexpr int kPollMilliseconds = 100;
constexpr int kDialogWidth = 320;

}  // namespace

ConversionProgress::ConversionProgress(QWidget* window) : QObject(window), window_(window) {
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &ConversionProgress::update);
}

void ConversionProgress::follow(const SharedProgress& progress, const QString& inputName) {
    progress_ = &progress;
    inputName_ = inputName;
    sinceStart_.start();
    poll_.start();
}

void ConversionProgress::end() {
    poll_.stop();
    progress_ = nullptr;
    if (dialog_ != nullptr) {
        dialog_->hide();
        dialog_->deleteLater();
    }
}

void ConversionProgress::update() {
    if (progress_ == nullptr) {
        return;
    }
    if (dialog_ == nullptr) {
        if (sinceStart_.elapsed() < kDelayMilliseconds) {
            return;
        }
        const QString text = WindowTexts::progressText(inputName_);
        dialog_ = new QProgressDialog(text, WindowTexts::cancelCaption(), 0, kSteps, window_);
        dialog_->setWindowTitle(text);
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        // Wide enough for its title and a long file name, within the window's width.
        dialog_->setMinimumWidth(kDialogWidth);
        // The Cancel button, and the close button (a close event); Escape rejects the dialog.
        connect(dialog_, &QProgressDialog::canceled, this, &ConversionProgress::cancelRequested);
        connect(dialog_, &QDialog::rejected, this, &ConversionProgress::cancelRequested);
        dialog_->show();
    }
    const std::optional<std::uint64_t> size = progress_->inputSize();
    if (!size || *size == 0) {
        // A size the system does not know: the bar only shows that the job is busy.
        dialog_->setRange(0, 0);
        return;
    }
    const double share = static_cast<double>(progress_->bytesDone()) / static_cast<double>(*size);
    dialog_->setValue(static_cast<int>(std::min(share, 1.0) * kSteps));
}

}  // namespace tarnwell::ui
