#pragma once

#include <QObject>
#include <vector>

class QWidget;

namespace tarnwell::ui {

// The controls of `window` that can take the focus, in tab order.
std::vector<QWidget*> tabOrder(QWidget* window);

// Whether the tab key stops at `control`: it must be enabled and visible, and a radio button
// only while it is checked.
bool isTabStop(const QWidget* control);

// The tab stop after (or before) `current`, going round; null if there is none.
QWidget* nextTabStop(QWidget* window, QWidget* current, bool forward);

// The enabled control after (or before) `current` among the controls of the same parent, in
// tab order and going round; null if there is none.
QWidget* nextInGroup(QWidget* window, QWidget* current, bool forward);

// Moves the focus with the arrow keys inside a group of controls; installed on the controls
// that do not need the arrow keys themselves.
class ArrowKeyFocus : public QObject {
  public:
    explicit ArrowKeyFocus(QWidget* window);

    // Installs itself on every control of the window but the edit boxes.
    void attach();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
};

}  // namespace tarnwell::ui
