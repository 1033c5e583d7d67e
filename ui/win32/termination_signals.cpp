#include "ui/termination_signals.h"

namespace tarnwell::ui {

// A Windows window program has no signals and no console to take Ctrl+C from, so nothing
// here ever reports a request. What ends it from outside comes as messages Qt already turns
// into the window's own close: WM_CLOSE (the close button, Alt+F4, taskkill without /F) into
// a close event, and WM_ENDSESSION (the user signing out, a shutdown) into aboutToQuit, which
// main() connects to the window's close. TerminateProcess (taskkill /F) cannot be answered;
// the whole-output rules of the platform layer leave the old file or the whole text then.
TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals() = default;

}  // namespace tarnwell::ui
