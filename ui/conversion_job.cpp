#include "ui/conversion_job.h"

#include "core/job/file_conversion.h"
#include "core/text/input_limit.h"

namespace tarnwell::ui {

ConversionJob::ConversionJob(QObject* parent)
    : QObject(parent), progress_(std::make_unique<SharedProgress>()) {}

ConversionJob::~ConversionJob() {
    if (thread_ != nullptr) {
        stop();
        thread_->wait();
    }
}

void ConversionJob::start(const std::filesystem::path& inputPath,
                          const std::filesystem::path& outputPath,
                          const ConversionOptions& options) {
    Q_ASSERT(!running_);
    if (thread_ != nullptr) {
        thread_->wait();
    }
    running_ = true;
    // A stop request cannot be taken back: each job gets an observer of its own.
    progress_ = std::make_unique<SharedProgress>();
    error_ = nullptr;
    thread_.reset(
        QThread::create([this, inputPath, outputPath, options, observer = progress_.get()] {
            try {
                outcome_ = ConvertFile(inputPath, outputPath, options, observer, kMaxInputSize);
            } catch (...) {
                error_ = std::current_exception();
            }
        }));
    // Delivered to this object's thread once the job's thread has ended.
    connect(thread_.get(), &QThread::finished, this, &ConversionJob::reportEnd);
    thread_->start();
}

bool ConversionJob::stop() { return progress_->RequestStop(); }

bool ConversionJob::abandon(int milliseconds) {
    stop();
    running_ = false;
    return thread_ == nullptr || thread_->wait(QDeadlineTimer(milliseconds));
}

void ConversionJob::reportEnd() {
    // An abandoned job, or the end of a thread already replaced, is not reported.
    if (!running_ || sender() != thread_.get()) {
        return;
    }
    running_ = false;
    thread_->wait();
    if (error_ != nullptr) {
        emit failed(error_);
    } else if (outcome_ == ConversionOutcome::Stopped) {
        emit stopped();
    } else {
        emit completed();
    }
}

}  // namespace tarnwell::ui
