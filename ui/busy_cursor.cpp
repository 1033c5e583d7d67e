#include "ui/busy_cursor.h"

#include <QApplication>

namespace tarnwell {

BusyCursor::BusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The work that follows blocks the event loop: let the cursor and the repaint of the area
    // a closed dialog uncovered reach the screen first.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor() { QApplication::restoreOverrideCursor(); }

}  // namespace tarnwell
