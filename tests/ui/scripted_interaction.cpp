/*
 * Answers file dialogs and message boxes from queues that a test fills beforehand. Each request is
 * recorded before it is answered, so even an unexpected one can be examined afterwards. When a
 * needed answer is missing, the test is marked as failed, but the call still returns a refusal so
 * that the window can carry on.
 */
#include "scripted_interaction.h"

#include <gtest/gtest.h>

namespace tarnwell::ui {

bool ScriptedInteraction::executeFileDialog(QWidget* owner, FileDialog& dialog) {
    dialogs.push_back({owner, dialog});
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << dialog.title.toStdString() << "\"";
        return false;
    }
    const std::optional<QString> answer = fileAnswers.front();
    fileAnswers.pop_front();
    // An empty optional stands for Cancel, which leaves dialog.fileName untouched.
    if (!answer) {
        return false;
    }
    dialog.fileName = *answer;
    return true;
}

QMessageBox::StandardButton ScriptedInteraction::showMessage(QWidget* owner,
                                                             const MessageBoxRequest& request) {
    messages.push_back({owner, request});
    if (messageAnswers.empty()) {
        // A box with only OK needs no script.
        if (request.buttons == QMessageBox::Ok) {
            return QMessageBox::Ok;
        }
        ADD_FAILURE() << "unexpected message box: " << request.text.toStdString();
        return QMessageBox::No;
    }
    const QMessageBox::StandardButton answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

void ScriptedInteraction::openWithDesktop(const QUrl& url) { opened.push_back(url); }

}  // namespace tarnwell::ui
