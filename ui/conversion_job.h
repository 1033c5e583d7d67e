#pragma once

#include <QObject>
#include <QThread>
#include <exception>
#include <filesystem>
#include <memory>

#include "core/forms/conversion_options.h"
#include "core/job/conversion_observer.h"

namespace tarnwell::ui {

// Runs one file job at a time on a thread of its own, so that the window goes on answering,
// and tells how it ended on the thread that started it.
class ConversionJob : public QObject {
    Q_OBJECT

  public:
    explicit ConversionJob(QObject* parent = nullptr);
    // Stops a running job and waits for it: its thread must not outlive the object.
    ~ConversionJob() override;

    void start(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath,
               const ConversionOptions& options);
    // From start() until its end has been reported.
    bool isRunning() const { return running_; }
    // Asks the running job to stop after its current chunk; it then publishes nothing. False
    // where that came too late: the job is replacing an output's old content in place, and
    // finishes its text.
    bool stop();
    // Stops the job for good, for a program that is about to end: waits up to `milliseconds`
    // for its thread, reports nothing more, and tells whether the thread has ended.
    bool abandon(int milliseconds);

    // The running (or last) job's progress, safe to read while it runs.
    const SharedProgress& progress() const { return *progress_; }

  signals:
    void completed();
    void stopped();
    void failed(std::exception_ptr error);

  private:
    void reportEnd();

    bool running_ = false;
    std::unique_ptr<SharedProgress> progress_;
    std::unique_ptr<QThread> thread_;
    // Written by the job's thread before it ends, read here once it has.
    ConversionOutcome outcome_ = ConversionOutcome::Completed;
    std::exception_ptr error_;
};

}  // namespace tarnwell::ui
