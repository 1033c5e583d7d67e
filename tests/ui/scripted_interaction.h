#pragma once

#include <QWidget>
#include <deque>
#include <optional>
#include <vector>

#include "ui/user_interaction.h"

namespace tarnwell::ui {

// Plays the user's part from a script and records what the window asked for.
class ScriptedInteraction : public UserInteraction {
  public:
    struct DialogShown {
        QWidget* owner;
        FileDialog dialog;  // as it was when shown
    };
    struct MessageShown {
        QWidget* owner;
        MessageBoxRequest request;
    };

    // Answers for the coming file dialogs, in order: a path confirms it, nullopt cancels.
    std::deque<std::optional<QString>> fileAnswers;
    // Answers for the coming message boxes, in order.
    std::deque<QMessageBox::StandardButton> messageAnswers;

    std::vector<DialogShown> dialogs;
    std::vector<MessageShown> messages;
    std::vector<QUrl> opened;

    bool executeFileDialog(QWidget* owner, FileDialog& dialog) override;
    QMessageBox::StandardButton showMessage(QWidget* owner,
                                            const MessageBoxRequest& request) override;
    void openWithDesktop(const QUrl& url) override;
};

}  // namespace tarnwell::ui
