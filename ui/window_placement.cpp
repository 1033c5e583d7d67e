/*
 * Works out a window's position from plain rectangles.
 */
#include "ui/window_placement.h"

#include <algorithm>

namespace tarnwell::ui {

QPoint centredTopLeft(const QRect& desktop, const QSize& windowSize) {
    const int left = desktop.left() + (desktop.width() - windowSize.width()) / 2;
    const int top = desktop.top() + (desktop.height() - windowSize.height()) / 2;
    // A 1200-wide window on a 1000-wide desktop at 0 gives -100, raised to 0.
    return {std::max(left, desktop.left()), std::max(top, desktop.top())};
}

}  // namespace tarnwell::ui
