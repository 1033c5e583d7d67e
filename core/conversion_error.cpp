/*
 * Keeps one shared error object; throwing it copies it, and that copy cannot throw.
 */
#include "core/conversion_error.h"

#include "core/messages.h"

namespace tarnwell {

namespace {
const ConversionError kOutOfMemory(kOutOfMemoryMessage);
}

const ConversionError& OutOfMemoryError() { return kOutOfMemory; }

void ThrowOutOfMemory() { throw kOutOfMemory; }

}  // namespace tarnwell
