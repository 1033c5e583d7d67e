/*
 * Works out the text's size first, so that the memory check and the single reservation both come
 * before StreamText makes any text.
 */
#include "core/encode/byte_formatter.h"

#include <new>

#include "core/encode/text_encoder.h"
#include "core/job/text_stream.h"
#include "core/platform/available_memory.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

std::string FormatBytes(std::span<const std::uint8_t> bytes, const ConversionOptions& options) {
    const std::uint64_t size = TextEncoder(options).TextSize(bytes);
    try {
        EnsureMemoryAvailable(size);
        std::string text;
        text.reserve(size);
        StringSink sink(text);
        StreamText(bytes, options, sink);
        return text;
    } catch (const std::bad_alloc&) {
        // Reached when the reservation, or an allocation during streaming, fails despite the
        // check.
        ThrowOutOfMemory();
    }
}

}  // namespace tarnwell
