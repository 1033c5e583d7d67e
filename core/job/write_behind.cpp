/*
 * Passes one text at a time to a worker thread: Write stores it and sets `writing_`, the worker
 * clears that once the sink is done, and both sides wait on `changed_`.
 */
#include "core/job/write_behind.h"

#include "core/platform/worker_thread.h"

namespace tarnwell {

WriteBehind::WriteBehind(TextSink& sink)
    : sink_(sink), writer_(StartWorkerThread([this] { WriteHandedTexts(); })) {}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void WriteBehind::Write(std::string_view text) {
    WaitForLastWrite();
    {
        const std::lock_guard lock(mutex_);
        handed_ = text;
        writing_ = true;
    }
    changed_.notify_all();
}

void WriteBehind::Finish() { WaitForLastWrite(); }

void WriteBehind::WaitForLastWrite() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !writing_; });
    // `failure_` is never cleared, so after one failed write every later Write or Finish raises it
    // again.
    if (failure_) std::rethrow_exception(failure_);
}

void WriteBehind::WriteHandedTexts() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return writing_ || ending_; });
        if (!writing_) return;
        // `handed_` can be read unlocked, since Write replaces it only after `writing_` is false.
        lock.unlock();
        std::exception_ptr failure;
        try {
            sink_.Write(handed_);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure) failure_ = failure;
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace tarnwell
