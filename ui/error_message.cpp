/*
 * Passes a Qt string through the core's WithClosingFullStop as UTF-8.
 */
#include "ui/error_message.h"

#include "core/text/messages.h"

namespace tarnwell::ui {

QString withFullStop(const QString& message) {
    return QString::fromStdString(WithClosingFullStop(message.toStdString()));
}

}  // namespace tarnwell::ui
