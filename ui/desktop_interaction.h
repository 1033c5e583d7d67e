#pragma once

#include "ui/user_interaction.h"

namespace tarnwell {

// The real dialogs, message boxes and desktop services.
class DesktopInteraction : public UserInteraction {
  public:
    bool ExecuteFileDialog(QWidget* owner, FileDialog& dialog) override;
    QMessageBox::StandardButton ShowMessage(QWidget* owner,
                                            const MessageBoxRequest& request) override;
    void OpenWithDesktop(const QUrl& url) override;
};

}  // namespace tarnwell
