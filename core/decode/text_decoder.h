#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/decode/number_list_reader.h"
#include "core/decode/source_reader.h"
#include "core/decode/text_reader.h"
#include "core/forms/conversion_options.h"

namespace tarnwell {

// Turns the text of one of the formats back into the bytes it lists: the reverse of
// FormatBytes. The text comes a chunk at a time, cut anywhere, and memory stays constant.
//
// Accepted: what FormatBytes makes for the same options, and what editors, mail and other
// tools do to it: a UTF-8 byte-order mark at the very start, blanks and line breaks (LF or
// CR LF) between items, lower-case hexadecimal digits, no separator after the last item; and
// hex without a prefix may be wrapped anywhere, even between the two digits of a byte, as
// `xxd -r -p` reads it. The formats that are source code are read as their language reads
// them (see SourceReader), so any C initialiser `{ 0x48, 105, 041 };` reads back.
// Anything else raises ConversionError "line L, column C: what is wrong", where a column
// counts the line's 8-bit characters from 1.
//
// This is the front: it skips the mark and hands the text to the reader of its format.
class TextDecoder {
  public:
    // Raises ConversionError when the prefix would make the text ambiguous.
    explicit TextDecoder(const ConversionOptions& options);

    // Decodes the next piece of text into `bytes`, which has room for text.size() + 1 bytes,
    // and returns how many bytes it wrote. On a fault, the bytes before it are in `bytes`
    // and BytesBeforeFault() tells how many.
    std::size_t Decode(std::string_view text, std::uint8_t* bytes);

    // Ends the text. A last number whose separator is missing is only complete now, so
    // `bytes` needs room for one byte; returns how many bytes it wrote. Raises when the text
    // may not end here.
    std::size_t Finish(std::uint8_t* bytes);

    std::size_t BytesBeforeFault() const;
    // After Finish, or after a fault and the bytes before it: the zeros that follow those
    // bytes (a C or Go array declared longer than its items), which the caller writes.
    std::uint64_t ZerosAfter() const;

  private:
    std::size_t Read(std::string_view text, std::uint8_t* bytes);
    std::size_t ReadHeldBack(std::uint8_t* bytes);

    OneOfReaders<NumberListReader, SourceReader> reader_;
    // Whether the first characters may yet be a byte-order mark, and how many of them are
    // held back until that is known.
    bool atStart_ = true;
    std::size_t markRead_ = 0;
    // Bytes that characters held back made in the call that raised, before the reader's.
    std::size_t heldBackBytes_ = 0;
};

}  // namespace tarnwell
