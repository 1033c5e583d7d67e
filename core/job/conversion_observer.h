#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace tarnwell {

// How a file job ended when it raised no error.
enum class ConversionOutcome {
    Completed,
    // Its observer asked it to stop: nothing was published and an existing output keeps
    // its old bytes.
    Stopped,
    // It was to leave an existing output alone (ExistingOutput::Keep) and something stood at
    // the output's name, or came there while it ran: nothing was written there.
    OutputExists,
};

// What a file job does with a file that stands at its output's name.
enum class ExistingOutput {
    Replace,  // it is replaced whole, or written in place
    Keep,     // it, or anything else at the name, is left alone: ConversionOutcome::OutputExists
};

// Watches a running file job and may ask it to stop. The job calls it on its own thread
// after each chunk of input, so a call costs nothing next to the chunk's work.
class ConversionObserver {
  public:
    virtual ~ConversionObserver() = default;
    // `inputBytesDone` bytes of the input have been read and handled; `inputSize` is the
    // input's size where the system knows it in advance.
    virtual void Progressed(std::uint64_t inputBytesDone,
                            std::optional<std::uint64_t> inputSize) = 0;
    // True ends the job as stopped. An output written in place is the exception once it has
    // been emptied: its old bytes are gone, so that job finishes its text instead.
    virtual bool StopRequested() const = 0;
    // The job is about to replace an output's old content in place: after this call and one
    // last StopRequested, a stop can no longer keep the old content, so the job finishes.
    virtual void ReplacingInPlace() {}
};

// An observer that other threads read and stop while a worker runs the job: the progress and
// the job's state are atomics, so a window may poll the one and change the other at any time.
class SharedProgress final : public ConversionObserver {
  public:
    void Progressed(std::uint64_t inputBytesDone, std::optional<std::uint64_t> inputSize) override {
        inputSize_.store(inputSize.value_or(kUnknownSize), std::memory_order_relaxed);
        bytesDone_.store(inputBytesDone, std::memory_order_relaxed);
    }
    bool StopRequested() const override { return state_.load() == State::Stopping; }
    // One state for both, so that a stop and the replacing in place never both win.
    void ReplacingInPlace() override {
        State running = State::Running;
        state_.compare_exchange_strong(running, State::Replacing);
    }

    // Asks the job to stop after its current chunk. False where that came too late: the job is
    // replacing an output's old content in place, and finishes its text.
    bool RequestStop() {
        State running = State::Running;
        return state_.compare_exchange_strong(running, State::Stopping) ||
               running == State::Stopping;
    }
    // The old content of an output in place is being replaced: the job can no longer stop.
    bool replacingInPlace() const { return state_.load() == State::Replacing; }
    std::uint64_t bytesDone() const { return bytesDone_.load(std::memory_order_relaxed); }
    std::optional<std::uint64_t> inputSize() const {
        const std::uint64_t size = inputSize_.load(std::memory_order_relaxed);
        return size == kUnknownSize ? std::nullopt : std::optional(size);
    }

  private:
    enum class State { Running, Stopping, Replacing };
    static constexpr std::uint64_t kUnknownSize = UINT64_MAX;
    std::atomic<std::uint64_t> bytesDone_{0};
    std::atomic<std::uint64_t> inputSize_{kUnknownSize};
    std::atomic<State> state_{State::Running};
};

}  // namespace tarnwell
