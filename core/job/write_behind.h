#pragma once

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/platform/text_sink.h"

namespace tarnwell {

// Writes to `sink` on a thread of its own, so that the next chunk's text is made while the
// last one is written: a job whose encoding costs about what its writing does takes the time
// of the slower of the two rather than of both. One text is written at a time, in order; a
// text handed to Write must stay as it is until the next Write or Finish returns.
class WriteBehind final : public TextSink {
  public:
    explicit WriteBehind(TextSink& sink);
    // Waits for the write under way. A failure of it is dropped: the job has failed already
    // or been stopped, and its output goes.
    ~WriteBehind() override;
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Waits for the last text to be written, raising its failure, and hands `text` on.
    void Write(std::string_view text) override;
    // Waits for the last text to be written, raising its failure.
    void Finish();

  private:
    void WaitForLastWrite();
    void WriteHandedTexts();

    TextSink& sink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string_view handed_;  // while `writing_`
    bool writing_ = false;
    bool ending_ = false;
    std::exception_ptr failure_;
    std::thread writer_;
};

}  // namespace tarnwell
