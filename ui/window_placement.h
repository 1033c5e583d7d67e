#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarnwell::ui {

// Top-left corner that centres a window of `windowSize` on `desktop`, moved right or down
// where needed so that it never lies outside the desktop.
QPoint centredTopLeft(const QRect& desktop, const QSize& windowSize);

}  // namespace tarnwell::ui
