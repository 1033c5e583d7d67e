#pragma once

#include <QApplication>
#include <QString>
#include <exception>

#include "ui/desktop_interaction.h"

namespace tarnwell::ui {

// The application object: names the program to the desktop, keeps its title, and reports
// every error that an event handler raises.
class Application : public QApplication {
    Q_OBJECT

  public:
    Application(int& argc, char** argv);

    // The caption of the error box; distinct from the main window's caption.
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

    UserInteraction& interaction() { return *interaction_; }
    // Null restores the real dialogs and boxes.
    void setInteraction(UserInteraction* interaction);

    // The one place where errors are caught: an error raised while an event is handled ends
    // that event, is shown in the error box, and the program goes on.
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of an error raised while handling an event.
    void handleError(QObject* receiver, std::exception_ptr error);

    // Shows `message` in the error box, owned by the active window.
    void showError(QObject* receiver, const QString& message);

  private:
    QString title_;
    DesktopInteraction desktop_;
    UserInteraction* interaction_ = &desktop_;
};

}  // namespace tarnwell::ui
