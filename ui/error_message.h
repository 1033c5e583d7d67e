#pragma once

#include <QString>

namespace tarnwell::ui {

// The message as the error box shows it: a full stop is added unless the message is empty or
// already ends in a character at or below "." (a full stop, blank, "!", quote, ")" or ",").
QString withFullStop(const QString& message);

}  // namespace tarnwell::ui
