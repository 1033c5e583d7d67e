/*
 * Passes a caught error to the running Application, or throws it again when there is no such
 * object.
 */
#include "ui/handler_guard.h"

#include <QCoreApplication>

#include "ui/application.h"

namespace tarnwell::ui {

void reportHandlerError(QObject* receiver, std::exception_ptr error) {
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    if (application == nullptr) std::rethrow_exception(error);
    application->handleError(receiver, error);
}

}  // namespace tarnwell::ui
