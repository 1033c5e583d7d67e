#pragma once

#include <QObject>
#include <exception>
#include <utility>

namespace tarnwell::ui {

// Hands an error to the application's error handler, untouched.
void reportHandlerError(QObject* receiver, std::exception_ptr error);

// Runs a command handler's work. An error it raises goes to the application's error handler
// right at the handler's edge: Qt's own code is not exception-safe, and an error unwinding
// through it leaks memory and can leave the clicked button half-way through its click.
template <typename Work>
void runHandler(QObject* receiver, Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (...) {
        reportHandlerError(receiver, std::current_exception());
    }
}

}  // namespace tarnwell::ui
