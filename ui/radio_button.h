#pragma once

#include <QRadioButton>

namespace tarnwell::ui {

// A radio button that checks itself when the keyboard focus arrives on it, and announces
// each change from unchecked to checked, whatever caused it.
class RadioButton : public QRadioButton {
    Q_OBJECT

  public:
    explicit RadioButton(QWidget* parent = nullptr);

  signals:
    void becameChecked();

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

}  // namespace tarnwell::ui
