#pragma once

#include <pthread.h>
#include <signal.h>

// The POSIX side's hold on the signals that end a program; not offered to the core.
namespace tarnwell {

// Holds off, on this thread, the signals that end a program by default and that a user or a
// closed pipe sends, while the object lives; they come once it is gone. A thread started
// meanwhile never takes them.
class EndingSignalsHeldOff {
  public:
    EndingSignalsHeldOff() {
        sigset_t ending;
        sigemptyset(&ending);
        for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
            sigaddset(&ending, signal);
        pthread_sigmask(SIG_BLOCK, &ending, &previous_);
    }
    ~EndingSignalsHeldOff() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
    EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;

  private:
    sigset_t previous_;
};

}  // namespace tarnwell
