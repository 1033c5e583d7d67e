#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace tarnwell {

// What TextDecoder asks of a reader of one kind of text (NumberListReader, SourceReader).
// The text comes a chunk at a time, cut anywhere, and the reader keeps what it needs of one
// chunk for the next. A fault raises ConversionError "line L, column C: what is wrong".
template <typename Reader>
concept TextReader = std::move_constructible<Reader> &&
    requires(Reader& reader, const Reader& held, std::string_view text, std::uint8_t* bytes) {
    // Reads the next chunk; `bytes` has room for text.size() + 1 (a Python octal escape
    // ends with the character after it, which may list a byte too). Returns how many
    // bytes it wrote.
    { reader.Decode(text, bytes) } -> std::same_as<std::size_t>;
    // Ends the text: a last item may be whole only now, so `bytes` has room for one.
    // Raises where the text may not end here.
    { reader.Finish(bytes) } -> std::same_as<std::size_t>;
    // After a fault: how many bytes, those the text lists before it, were written.
    { held.BytesBeforeFault() } -> std::same_as<std::size_t>;
    // After Finish or a fault: how many zeros follow the bytes written, as an array
    // declared longer than its items is padded. They are counted, not written: there may be
    // far more of them than there is text.
    { held.ZerosAfter() } -> std::same_as<std::uint64_t>;
};

// One reader of several kinds, chosen once: a chunk then costs a switch, not a virtual call,
// and the reader's own loop over the chunk's characters is compiled for it alone.
template <TextReader... Readers>
using OneOfReaders = std::variant<Readers...>;

}  // namespace tarnwell
