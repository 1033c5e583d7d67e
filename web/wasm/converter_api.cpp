#include "web/wasm/converter_api.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/decode/text_decoder.h"
#include "core/encode/text_encoder.h"
#include "core/forms/conversion_options.h"
#include "core/forms/declared_name.h"
#include "core/forms/output_naming.h"
#include "core/forms/source_forms.h"
#include "core/text/conversion_error.h"
#include "core/text/messages.h"

namespace {

using namespace tarnwell;

// Bytes encoded per call, and characters decoded. Each call crosses from JavaScript into the
// module and back and each piece is a read of the File and a write of the output: 1 MiB keeps
// those crossings rare, and the text of a piece (5 MiB at most for the plain forms) small.
constexpr std::size_t kPieceBytes = 1 << 20;
constexpr std::size_t kPieceChars = 1 << 20;
// A prefix so long that a piece's text would outgrow this takes fewer bytes a call.
constexpr std::size_t kLargestPieceText = 16 << 20;

std::string lastError;
std::string returned;

const char* Returned(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

// Runs `work`, and on a failure keeps its message as the command line prints it and returns
// `failed` instead.
template <typename Result, typename Work>
Result Guarded(Result failed, Work&& work) {
    try {
        return work();
    } catch (const ConversionError& error) {
        lastError = WithClosingFullStop(error.what());
    } catch (const std::bad_alloc&) {
        lastError = WithClosingFullStop(OutOfMemoryError().what());
    }
    return failed;
}

const SourceForm& FormAt(int form) { return AllForms()[static_cast<std::size_t>(form)]; }

ConversionOptions OptionsFor(int form, bool addPrefix, const char* prefix, const char* name) {
    ConversionOptions options;
    options.format = FormAt(form).format;
    options.addPrefix = addPrefix;
    options.prefix = prefix;
    options.name = name;
    return options;
}

// What the user typed, made a name the form's language takes; nothing typed, the input's.
std::string DeclaredName(int form, const char* inputName, const char* typed) {
    const OutputFormat format = FormAt(form).format;
    return *typed ? LegalName(format, typed) : DefaultDeclaredName(format, inputName);
}

// "Stream read error" alone where the browser gave no reason.
const char* WithReason(const char* words, const char* reason) {
    std::string reasonText(reason);
    while (!reasonText.empty() && (reasonText.back() == '.' || reasonText.back() == ' '))
        reasonText.pop_back();
    std::string message = reasonText.empty() ? words : std::string(words) + ". " + reasonText;
    return Returned(WithClosingFullStop(message));
}

}  // namespace

// The encoder with its piece and text buffers. The header goes out with the first piece's text.
struct TarnwellEncoder {
    TarnwellEncoder(const ConversionOptions& options, std::uint64_t byteCount)
        : encoder(options, byteCount), byteCount(byteCount) {
        while (pieceBytes > 1 && encoder.RoomFor(pieceBytes) > kLargestPieceText) pieceBytes /= 2;
        piece.resize(pieceBytes);
        text.resize(encoder.header().size() + encoder.RoomFor(pieceBytes));
    }

    int Encode(std::size_t bytes) {
        char* out = text.data();
        if (!headerSent) out = std::copy(encoder.header().begin(), encoder.header().end(), out);
        headerSent = true;
        const char* end = encoder.Encode({piece.data(), std::min(bytes, pieceBytes)}, out);
        current = text.data();
        return static_cast<int>(end - text.data());
    }

    int Finish() {
        ending = headerSent ? std::string() : std::string(encoder.header());
        headerSent = true;
        ending += encoder.trailer();
        current = ending.data();
        return static_cast<int>(ending.size());
    }

    TextEncoder encoder;
    std::uint64_t byteCount;
    std::size_t pieceBytes = kPieceBytes;
    std::vector<std::uint8_t> piece;
    std::vector<char> text;
    std::string ending;
    const char* current = nullptr;
    bool headerSent = false;
};

struct TarnwellDecoder {
    explicit TarnwellDecoder(const ConversionOptions& options) : decoder(options) {}

    TextDecoder decoder;
    std::vector<char> text = std::vector<char>(kPieceChars);
    // A piece lists at most one byte more than it has characters (see TextDecoder::Decode).
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kPieceChars + 1);
};

extern "C" {

const char* tarnwell_last_error() { return lastError.c_str(); }

const char* tarnwell_read_error(const char* reason) {
    return WithReason(kReadErrorMessage, reason);
}

const char* tarnwell_write_error(const char* reason) {
    return WithReason(kWriteErrorMessage, reason);
}

int tarnwell_form_count() { return static_cast<int>(AllForms().size()); }

const char* tarnwell_form_option(int form) { return FormAt(form).option.data(); }

// The window and the command line offer no prefix with c: one such as 0x changes the values
// a compiler reads.
int tarnwell_form_offers_prefix(int form) {
    return FormAt(form).takesPrefix && FormAt(form).format != OutputFormat::CByteArray;
}

int tarnwell_form_declares_name(int form) { return !FormAt(form).takesPrefix; }

const char* tarnwell_default_prefix() { return Returned(ConversionOptions{}.prefix); }

const char* tarnwell_declared_name(int form, const char* inputName, const char* typed) {
    return Returned(DeclaredName(form, inputName, typed));
}

const char* tarnwell_output_name(int form, const char* inputName, const char* typed) {
    const std::string name = DeclaredName(form, inputName, typed);
    return Returned(DefaultOutputFileName(inputName, FormAt(form).format, name));
}

TarnwellEncoder* tarnwell_encoder_new(int form, int addPrefix, const char* prefix, const char* name,
                                      double byteCount) {
    return Guarded<TarnwellEncoder*>(nullptr, [&] {
        return new TarnwellEncoder(OptionsFor(form, addPrefix, prefix, name),
                                   static_cast<std::uint64_t>(byteCount));
    });
}

void tarnwell_encoder_free(TarnwellEncoder* encoder) { delete encoder; }

std::size_t tarnwell_encoder_piece_bytes(const TarnwellEncoder* encoder) {
    return encoder->pieceBytes;
}

std::uint8_t* tarnwell_encoder_piece(TarnwellEncoder* encoder) { return encoder->piece.data(); }

const char* tarnwell_encoder_text(const TarnwellEncoder* encoder) { return encoder->current; }

int tarnwell_encoder_encode(TarnwellEncoder* encoder, std::size_t bytes) {
    return Guarded(-1, [&] { return encoder->Encode(bytes); });
}

int tarnwell_encoder_finish(TarnwellEncoder* encoder) {
    return Guarded(-1, [&] { return encoder->Finish(); });
}

double tarnwell_encoder_shortest_text(const TarnwellEncoder* encoder) {
    return static_cast<double>(encoder->encoder.ShortestTextSize(encoder->byteCount));
}

TarnwellDecoder* tarnwell_decoder_new(int form, int addPrefix, const char* prefix) {
    return Guarded<TarnwellDecoder*>(
        nullptr, [&] { return new TarnwellDecoder(OptionsFor(form, addPrefix, prefix, "")); });
}

void tarnwell_decoder_free(TarnwellDecoder* decoder) { delete decoder; }

std::size_t tarnwell_decoder_piece_chars(const TarnwellDecoder* decoder) {
    return decoder->text.size();
}

char* tarnwell_decoder_piece(TarnwellDecoder* decoder) { return decoder->text.data(); }

const std::uint8_t* tarnwell_decoder_bytes(const TarnwellDecoder* decoder) {
    return decoder->bytes.data();
}

int tarnwell_decoder_decode(TarnwellDecoder* decoder, std::size_t chars) {
    return Guarded(-1, [&] {
        const std::size_t size = std::min(chars, decoder->text.size());
        return static_cast<int>(
            decoder->decoder.Decode({decoder->text.data(), size}, decoder->bytes.data()));
    });
}

int tarnwell_decoder_finish(TarnwellDecoder* decoder) {
    return Guarded(
        -1, [&] { return static_cast<int>(decoder->decoder.Finish(decoder->bytes.data())); });
}

double tarnwell_decoder_zeros_after(const TarnwellDecoder* decoder) {
    return static_cast<double>(decoder->decoder.ZerosAfter());
}

}  // extern "C"
