#pragma once

#include "ui/user_interaction.h"

namespace tarnwell::ui {

// The real dialogs, message boxes and desktop services.
class DesktopInteraction : public UserInteraction {
  public:
    bool executeFileDialog(QWidget* owner, FileDialog& dialog) override;
    QMessageBox::StandardButton showMessage(QWidget* owner,
                                            const MessageBoxRequest& request) override;
    void openWithDesktop(const QUrl& url) override;
};

}  // namespace tarnwell::ui
