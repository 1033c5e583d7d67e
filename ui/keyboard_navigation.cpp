/*
 * Walks the window's focus chain afresh for each move and picks the control that gets the focus
 * next, going round at either end. Tab and arrow moves share one circular search and differ in
 * their candidates: tab stops across the whole window, or usable controls with the same parent.
 * ArrowKeyFocus is an event filter that turns arrow presses into the second kind of move, so
 * attach() has to run once the controls exist.
 */
#include "ui/keyboard_navigation.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace tarnwell::ui {

namespace {

// Walks `order` from `current` (or from before the first control when `current` is not in
// it) and returns the first control that `accept` takes, going round.
template <typename Accept>
QWidget* nextMatching(const std::vector<QWidget*>& order, QWidget* current, bool forward,
                      Accept accept) {
    const int count = static_cast<int>(order.size());
    if (count == 0) {
        return nullptr;
    }
    const auto found = std::find(order.begin(), order.end(), current);
    // An unknown start sits one step before the first candidate: with 4 controls, forward starts
    // at 3 and (3 + 1) % 4 gives 0; backward starts at 0 and (0 + 3) % 4 gives 3.
    int index =
        found != order.end() ? static_cast<int>(found - order.begin()) : (forward ? count - 1 : 0);
    for (int step = 0; step < count; ++step) {
        index = (index + (forward ? 1 : count - 1)) % count;
        QWidget* candidate = order[static_cast<std::size_t>(index)];
        // The last step comes back to `current` itself, so a lone control yields null.
        if (candidate != current && accept(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

bool isUsable(const QWidget* control) { return control->isEnabled() && control->isVisible(); }

}  // namespace

std::vector<QWidget*> tabOrder(QWidget* window) {
    std::vector<QWidget*> order;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        // Not the tab-focus flag: Qt clears it on unchecked radio buttons of a group.
        if (w->window() == window && w->focusPolicy() != Qt::NoFocus) {
            order.push_back(w);
        }
    }
    return order;
}

bool isTabStop(const QWidget* control) {
    if (!isUsable(control)) {
        return false;
    }
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    return radio == nullptr || radio->isChecked();
}

QWidget* nextTabStop(QWidget* window, QWidget* current, bool forward) {
    return nextMatching(tabOrder(window), current, forward, isTabStop);
}

QWidget* nextInGroup(QWidget* window, QWidget* current, bool forward) {
    std::vector<QWidget*> group = tabOrder(window);
    std::erase_if(group, [current](const QWidget* w) {
        return w->parentWidget() != current->parentWidget();
    });
    // Tests isUsable, not isTabStop, so that the arrows reach the unchecked radio buttons tab
    // skips.
    return nextMatching(group, current, forward, isUsable);
}

ArrowKeyFocus::ArrowKeyFocus(QWidget* window) : QObject(window), window_(window) {}

void ArrowKeyFocus::attach() {
    // Covers the controls in the focus chain at this moment; one added later gets no filter.
    for (QWidget* control : tabOrder(window_)) {
        // An edit box keeps the arrow keys for its caret.
        if (qobject_cast<QLineEdit*>(control) == nullptr) {
            control->installEventFilter(this);
        }
    }
}

bool ArrowKeyFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift is not in the mask, so Shift with an arrow still moves the focus.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    bool forward = false;
    switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Right:
            forward = true;
            break;
        case Qt::Key_Up:
        case Qt::Key_Left:
            forward = false;
            break;
        default:
            return false;
    }
    auto* control = qobject_cast<QWidget*>(watched);
    if (QWidget* next = nextInGroup(window_, control, forward)) {
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Consumed even when there is nowhere to go, so the control's own arrow handling does not run.
    return true;
}

}  // namespace tarnwell::ui
