#pragma once

#include <stdexcept>
#include <string>

#include "core/messages.h"

namespace tarnwell {

// The one error type of the conversion core: it carries the message the user sees.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The "Out of memory" error, made once when the program starts so that raising it
// never needs memory of its own.
const ConversionError& OutOfMemoryError();
[[noreturn]] void ThrowOutOfMemory();

}  // namespace tarnwell
