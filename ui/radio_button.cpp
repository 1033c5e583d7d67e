/*
 * Taking the focus calls setChecked(), which fires toggled; the constructor's connection passes on
 * only the change to checked, as becameChecked.
 */
#include "ui/radio_button.h"

namespace tarnwell::ui {

RadioButton::RadioButton(QWidget* parent) : QRadioButton(parent) {
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (checked) {
            emit becameChecked();
        }
    });
}

void RadioButton::focusInEvent(QFocusEvent* event) {
    QRadioButton::focusInEvent(event);
    if (!isChecked()) {
        setChecked(true);
    }
}

}  // namespace tarnwell::ui
