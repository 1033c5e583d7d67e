#include "ui/error_message.h"

#include "core/text/messages.h"

namespace tarnwell {

QString WithFullStop(const QString& message) {
    return QString::fromStdString(WithClosingFullStop(message.toStdString()));
}

}  // namespace tarnwell
