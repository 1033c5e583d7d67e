#pragma once

#include <functional>
#include <thread>

namespace tarnwell {

// Starts a thread of the job's own for `work`. It never takes the signals that end the
// program: they reach the thread running the job, which holds them off while an output is
// put in place, so that a Ctrl+C never ends the program half-way through that.
std::thread StartWorkerThread(std::function<void()> work);

}  // namespace tarnwell
