#include "core/platform/worker_thread.h"

namespace tarnwell {

// Windows calls a console's control handler on a thread of its own: no thread takes Ctrl+C
// in place of another.
std::thread StartWorkerThread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace tarnwell
