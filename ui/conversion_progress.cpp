#include "ui/conversion_progress.h"

#include <QPushButton>
#include <functional>

#include "core/job/conversion_observer.h"
#include "ui/window_texts.h"

namespace tarnwell::ui {

namespace {

// The bar counts in thousandths: an int cannot count the bytes of a large input.
constexpr int kSteps = 1000;
constexpr int kPollMilliseconds = 100;
constexpr int kDialogWidth = 320;

// A progress dialog that goes away on a cancel only where the job can still stop.
class JobDialog final : public QProgressDialog {
  public:
    JobDialog(const QString& text, QWidget* parent, std::function<bool()> cancel)
        : QProgressDialog(text, WindowTexts::cancelCaption(), 0, kSteps, parent),
          cancel_(std::move(cancel)) {
        // Qt's own answer to a cancel hides the dialog whether or not the job stops: it goes
        // here only where the job stops, as with reject() below.
        disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
        connect(this, &QProgressDialog::canceled, this, [this] {
            if (cancel_()) hide();
        });
    }

    void showFinishing() {
        setLabelText(WindowTexts::finishingText());
        if (auto* button = findChild<QPushButton*>()) button->setEnabled(false);
    }

    // Escape, and the close button through closeEvent, which leaves a dialog that stays shown.
    void reject() override {
        if (cancel_()) QProgressDialog::reject();
    }

  private:
    std::function<bool()> cancel_;
};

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

bool ConversionProgress::finishing() const {
    return progress_ != nullptr && progress_->replacingInPlace();
}

bool ConversionProgress::cancel() {
    if (progress_ == nullptr) {
        return true;
    }
    emit cancelRequested();
    // A stop that came too late shows at once, not at the next poll.
    update();
    return !finishing();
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
        dialog_ = new JobDialog(text, window_, [this] { return cancel(); });
        dialog_->setWindowTitle(text);
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        // Wide enough for its title and a long file name, within the window's width.
        dialog_->setMinimumWidth(kDialogWidth);
        dialog_->show();
    }
    if (finishing() && dialog_->labelText() != WindowTexts::finishingText()) {
        static_cast<JobDialog*>(dialog_.data())->showFinishing();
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
