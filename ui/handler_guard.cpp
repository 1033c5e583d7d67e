#include "ui/handler_guard.h"

#include <QCoreApplication>

#include "ui/application.h"

namespace tarnwell {

void ReportHandlerError(QObject* receiver, std::exception_ptr error) {
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    if (application == nullptr) std::rethrow_exception(error);
    application->HandleError(receiver, error);
}

}  // namespace tarnwell
