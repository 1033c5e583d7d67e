#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace tarnwell::ui {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made the object, so
// that a request to end goes the way of a closed window. The handler only writes the signal's
// number to a pipe (all a handler may safely do); the event loop reads it from there. Each
// system's side is in a folder of its own (posix/, win32/); Windows has no such signals, and
// its side says what ends a window program there instead.
class TerminationSignals : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Restores the default actions and closes the pipe.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  signals:
    void received(int signalNumber);

  private:
    void readPipe();

    int pipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace tarnwell::ui
