#include "core/platform/worker_thread.h"

#include "core/platform/posix/ending_signals.h"

namespace tarnwell {

std::thread StartWorkerThread(std::function<void()> work) {
    // A new thread starts with its creator's signal mask.
    const EndingSignalsHeldOff heldOff;
    return std::thread(std::move(work));
}

}  // namespace tarnwell
