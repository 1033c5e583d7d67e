#pragma once

#include <string>
#include <string_view>

namespace tarnwell {

// The message as shown to the user: a full stop is added unless the message is empty or
// already ends in a full stop or a character below it (a blank, "!", a quote, ")", ",").
std::string WithClosingFullStop(std::string_view message);

}  // namespace tarnwell
