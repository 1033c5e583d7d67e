#include "core/conversion_error.h"

namespace tarnwell {

namespace {
const ConversionError kOutOfMemory("Out of memory");
}

const ConversionError& OutOfMemoryError() { return kOutOfMemory; }

void ThrowOutOfMemory() { throw kOutOfMemory; }

}  // namespace tarnwell
