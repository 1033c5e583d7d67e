#include "core/decode/text_decoder.h"

#include "core/forms/source_forms.h"
#include "core/forms/source_syntax.h"
#include "core/text/conversion_error.h"

namespace tarnwell {

namespace {

// What editors put before UTF-8 text; it is no part of any format.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

OneOfReaders<NumberListReader, SourceReader> ReaderFor(const ConversionOptions& options) {
    const SourceForm& form = FormOf(options.format);
    if (const SourceSyntax* syntax = form.syntax) {
        // Of the source forms only the C byte array takes a prefix.
        ItemPrefix prefix =
            form.takesPrefix ? ItemPrefix(options, ItemPrefix::Item::Number) : ItemPrefix();
        return SourceReader(*syntax, std::move(prefix));
    }
    const auto items =
        form.item.digits == Digits::Decimal ? ItemPrefix::Item::Number : ItemPrefix::Item::HexPair;
    return NumberListReader(ItemPrefix(options, items));
}

}  // namespace

TextDecoder::TextDecoder(const ConversionOptions& options) : reader_(ReaderFor(options)) {
    // Where the first item may begin the text and its prefix begins with the mark, a mark
    // there is the prefix's.
    if (const auto* list = std::get_if<NumberListReader>(&reader_))
        atStart_ = !list->PrefixBeginsWith(kByteOrderMark);
}

std::size_t TextDecoder::BytesBeforeFault() const {
    return heldBackBytes_ +
           std::visit([](const auto& reader) { return reader.BytesBeforeFault(); }, reader_);
}

std::uint64_t TextDecoder::ZerosAfter() const {
    return std::visit([](const auto& reader) { return reader.ZerosAfter(); }, reader_);
}

// Skips a byte-order mark at the very start, whatever the format, before the text is read;
// the columns of the first line count from the character after it.
std::size_t TextDecoder::Decode(std::string_view text, std::uint8_t* bytes) {
    heldBackBytes_ = 0;
    if (!atStart_) return Read(text, bytes);
    std::size_t matched = 0;
    while (matched < text.size() && markRead_ + matched < kByteOrderMark.size() &&
           text[matched] == kByteOrderMark[markRead_ + matched])
        ++matched;
    if (markRead_ + matched == kByteOrderMark.size()) {
        atStart_ = false;
        return Read(text.substr(matched), bytes);
    }
    if (matched == text.size()) {
        markRead_ += matched;  // all of it may be the mark's beginning
        return 0;
    }
    // Not a mark: the characters held back are text after all.
    const std::size_t heldBack = ReadHeldBack(bytes);
    heldBackBytes_ = heldBack;
    return heldBack + Read(text, bytes + heldBack);
}

std::size_t TextDecoder::Finish(std::uint8_t* bytes) {
    heldBackBytes_ = 0;
    // The characters held back make no byte: none of them is a digit.
    if (atStart_) ReadHeldBack(bytes);
    return std::visit([bytes](auto& reader) { return reader.Finish(bytes); }, reader_);
}

std::size_t TextDecoder::ReadHeldBack(std::uint8_t* bytes) {
    atStart_ = false;
    const std::size_t heldBack = markRead_;
    markRead_ = 0;
    return heldBack == 0 ? 0 : Read(kByteOrderMark.substr(0, heldBack), bytes);
}

std::size_t TextDecoder::Read(std::string_view text, std::uint8_t* bytes) {
    return std::visit([text, bytes](auto& reader) { return reader.Decode(text, bytes); }, reader_);
}

}  // namespace tarnwell
