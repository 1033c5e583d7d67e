#pragma once

// The page's one way into the core: plain C functions that JavaScript calls on the
// WebAssembly module (web/page/converter.js wraps them). Nothing else of the web build names
// the core, so a change of the core's names touches converter_api.cpp alone.
//
// Forms are numbered as the core's table lists them, from 0. Strings go in as UTF-8, the
// page's own text and the browser's code page alike. Returned strings live until the next
// call that returns one. A call that fails returns -1 or null and leaves its message, as the
// command line words it, in tarnwell_last_error().
//
// Data moves through buffers that each encoder and decoder owns: the page copies a piece into
// the piece buffer, calls encode or decode, and reads the result from the output buffer, which
// holds it until the next call.

#include <cstddef>
#include <cstdint>

extern "C" {

struct TarnwellEncoder;
struct TarnwellDecoder;

const char* tarnwell_last_error();
// "Stream read error. <reason>" and "Stream write error. <reason>": a failure of the browser's
// reading of the input or writing of the output, in the core's words.
const char* tarnwell_read_error(const char* reason);
const char* tarnwell_write_error(const char* reason);

int tarnwell_form_count();
// The command line's -f value: "hex", "c-array"...
const char* tarnwell_form_option(int form);
// Whether the page offers the prefix with the form: hex and dec.
int tarnwell_form_offers_prefix(int form);
// Whether the form declares a name (the source forms).
int tarnwell_form_declares_name(int form);
// The prefix the window proposes.
const char* tarnwell_default_prefix();
// The name the form declares for the input: `typed` made legal, or when it is empty the
// input's file name made legal.
const char* tarnwell_declared_name(int form, const char* inputName, const char* typed);
// The output file's proposed name, as the command line's -O gives it.
const char* tarnwell_output_name(int form, const char* inputName, const char* typed);

// An encoder for `byteCount` bytes (a form that states the count in its header needs it).
// Null on failure (Java's limit on its size).
TarnwellEncoder* tarnwell_encoder_new(int form, int addPrefix, const char* prefix, const char* name,
                                      double byteCount);
void tarnwell_encoder_free(TarnwellEncoder* encoder);
// The most bytes one call of tarnwell_encoder_encode takes.
std::size_t tarnwell_encoder_piece_bytes(const TarnwellEncoder* encoder);
std::uint8_t* tarnwell_encoder_piece(TarnwellEncoder* encoder);
const char* tarnwell_encoder_text(const TarnwellEncoder* encoder);
// The text of the next `bytes` bytes of the piece buffer (the header before the first):
// its length in the text buffer, or -1.
int tarnwell_encoder_encode(TarnwellEncoder* encoder, std::size_t bytes);
// The text after the last byte (the header too where no byte came), or -1.
int tarnwell_encoder_finish(TarnwellEncoder* encoder);
// The length of the shortest text the encoder's byte count can have.
double tarnwell_encoder_shortest_text(const TarnwellEncoder* encoder);

// A decoder of text in the form and prefix; null when the prefix makes the text ambiguous.
TarnwellDecoder* tarnwell_decoder_new(int form, int addPrefix, const char* prefix);
void tarnwell_decoder_free(TarnwellDecoder* decoder);
std::size_t tarnwell_decoder_piece_chars(const TarnwellDecoder* decoder);
char* tarnwell_decoder_piece(TarnwellDecoder* decoder);
const std::uint8_t* tarnwell_decoder_bytes(const TarnwellDecoder* decoder);
// The bytes the next `chars` characters of the piece buffer list: how many there are in the
// bytes buffer, or -1 (with the line and column in the message).
int tarnwell_decoder_decode(TarnwellDecoder* decoder, std::size_t chars);
// The last bytes, where the text may end here, or -1.
int tarnwell_decoder_finish(TarnwellDecoder* decoder);
// After finish: the zeros that follow the last bytes, where the text declares an array longer
// than its items ("d[4] = {1, 2}"); the page writes them.
double tarnwell_decoder_zeros_after(const TarnwellDecoder* decoder);

}  // extern "C"
