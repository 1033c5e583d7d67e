// The core's C interface (web/wasm/converter_api.h) as JavaScript objects, and the one loop that
// streams an input through it: the page, its worker and the node tests all convert through
// convert() below. Loaded as a classic script (the page, importScripts in the worker) or with
// require() under node.
'use strict';

(function (root, makeApi) {
  const api = makeApi();
  if (typeof module === 'object' && module.exports) module.exports = api;
  else root.TarnwellConverter = api;
})(typeof self !== 'undefined' ? self : globalThis, function () {
  // A failure the user is told of, in the core's words.
  class ConversionFailure extends Error {}

  // Encoder and Decoder share this: a handle on the core's object, its buffers, and the view
  // of the module's memory (made afresh each time, as the memory may have grown).
  class Coder {
    constructor(converter, handle, names) {
      this.converter = converter;
      this.core = converter.core;
      this.handle = handle;
      this.names = names;
      this.pieceSize = this.core[names.pieceSize](handle);
    }

    // The next piece in, what it gives out: a view that holds until the next call.
    step(piece) {
      if (piece.length > this.pieceSize) throw new RangeError('piece larger than the buffer');
      this.core.HEAPU8.set(piece, this.core[this.names.piece](this.handle));
      return this.result(this.core[this.names.step](this.handle, piece.length));
    }

    finish() {
      return this.result(this.core[this.names.finish](this.handle));
    }

    result(length) {
      if (length < 0) throw new ConversionFailure(this.converter.lastError());
      const start = this.core[this.names.output](this.handle);
      return this.core.HEAPU8.subarray(start, start + length);
    }

    // The decoder's zeros after the last bytes (see tarnwell_decoder_zeros_after).
    zerosAfter() {
      return this.core._tarnwell_decoder_zeros_after(this.handle);
    }

    free() {
      this.core[this.names.free](this.handle);
      this.handle = 0;
    }
  }

  const encoderNames = {
    pieceSize: '_tarnwell_encoder_piece_bytes',
    piece: '_tarnwell_encoder_piece',
    step: '_tarnwell_encoder_encode',
    finish: '_tarnwell_encoder_finish',
    output: '_tarnwell_encoder_text',
    free: '_tarnwell_encoder_free',
  };
  const decoderNames = {
    pieceSize: '_tarnwell_decoder_piece_chars',
    piece: '_tarnwell_decoder_piece',
    step: '_tarnwell_decoder_decode',
    finish: '_tarnwell_decoder_finish',
    output: '_tarnwell_decoder_bytes',
    free: '_tarnwell_decoder_free',
  };

  class Converter {
    // `core`: the module that createTarnwellCore() gave.
    constructor(core) {
      this.core = core;
    }

    // Calls `work` with the strings as C strings in the module's memory, and frees them.
    withStrings(strings, work) {
      const pointers = strings.map((text) => {
        const size = this.core.lengthBytesUTF8(text) + 1;
        const pointer = this.core._malloc(size);
        this.core.stringToUTF8(text, pointer, size);
        return pointer;
      });
      try {
        return work(...pointers);
      } finally {
        pointers.forEach((pointer) => this.core._free(pointer));
      }
    }

    text(pointer) {
      return this.core.UTF8ToString(pointer);
    }

    lastError() {
      return this.text(this.core._tarnwell_last_error());
    }

    // The forms in the core's order: { form, option, offersPrefix, declaresName }.
    forms() {
      const forms = [];
      for (let form = 0; form < this.core._tarnwell_form_count(); ++form) {
        forms.push({
          form,
          option: this.text(this.core._tarnwell_form_option(form)),
          offersPrefix: this.core._tarnwell_form_offers_prefix(form) !== 0,
          declaresName: this.core._tarnwell_form_declares_name(form) !== 0,
        });
      }
      return forms;
    }

    formByOption(option) {
      return this.forms().find((form) => form.option === option);
    }

    defaultPrefix() {
      return this.text(this.core._tarnwell_default_prefix());
    }

    declaredName(form, inputName, typed) {
      return this.withStrings([inputName, typed], (input, name) =>
        this.text(this.core._tarnwell_declared_name(form, input, name)));
    }

    outputName(form, inputName, typed) {
      return this.withStrings([inputName, typed], (input, name) =>
        this.text(this.core._tarnwell_output_name(form, input, name)));
    }

    readError(reason) {
      return this.withStrings([reason], (text) => this.text(this.core._tarnwell_read_error(text)));
    }

    writeError(reason) {
      return this.withStrings([reason], (text) => this.text(this.core._tarnwell_write_error(text)));
    }

    // `options`: { form, addPrefix, prefix, name }.
    encoder(options, byteCount) {
      const handle = this.withStrings([options.prefix, options.name], (prefix, name) =>
        this.core._tarnwell_encoder_new(options.form, options.addPrefix, prefix, name, byteCount));
      if (!handle) throw new ConversionFailure(this.lastError());
      const encoder = new Coder(this, handle, encoderNames);
      encoder.shortestText = () => this.core._tarnwell_encoder_shortest_text(handle);
      return encoder;
    }

    decoder(options) {
      const handle = this.withStrings([options.prefix], (prefix) =>
        this.core._tarnwell_decoder_new(options.form, options.addPrefix, prefix));
      if (!handle) throw new ConversionFailure(this.lastError());
      return new Coder(this, handle, decoderNames);
    }

    // The shortest output the options can give for `byteCount` input bytes: the text's for a
    // conversion, nothing for text read back.
    shortestOutput(options, byteCount) {
      if (options.reverse) return 0;
      const encoder = this.encoder(options, byteCount);
      try {
        return encoder.shortestText();
      } finally {
        encoder.free();
      }
    }
  }

  function reasonOf(error) {
    return error && error.message ? String(error.message) : '';
  }

  // Streams `source` through the encoder (or with options.reverse the decoder) into `sink`, a
  // piece at a time; the next piece is being read while one is converted and written.
  //   source: { size, read(offset, length) -> Promise<Uint8Array> }
  //   sink:   { write(view) -> Promise }: `view` holds only until the promise settles.
  //   onProgress(done, size); stopRequested() -> true to stop after the current piece.
  // Returns 'completed' or 'stopped'; raises ConversionFailure in the core's words.
  async function convert({ converter, options, source, sink, onProgress, stopRequested }) {
    const coder = options.reverse ? converter.decoder(options) : converter.encoder(options, source.size);
    const readPiece = (offset) => {
      const reading = source.read(offset, Math.min(coder.pieceSize, source.size - offset));
      reading.catch(() => {}); // left unread when the conversion stops first
      return reading;
    };
    const write = async (view) => {
      if (view.length === 0) return;
      try {
        await sink.write(view);
      } catch (error) {
        throw new ConversionFailure(converter.writeError(reasonOf(error)));
      }
    };
    try {
      let done = 0;
      let next = source.size > 0 ? readPiece(0) : null;
      while (next) {
        let piece;
        try {
          piece = await next;
        } catch (error) {
          throw new ConversionFailure(converter.readError(reasonOf(error)));
        }
        if (piece.length === 0) throw new ConversionFailure(converter.readError(''));
        done += piece.length;
        next = done < source.size ? readPiece(done) : null;
        await write(coder.step(piece));
        if (onProgress) onProgress(done, source.size);
        if (stopRequested && stopRequested()) return 'stopped';
      }
      await write(coder.finish());
      // An array declared longer than its items ends in zeros that no text lists.
      if (options.reverse) {
        const zeros = new Uint8Array(Math.min(coder.zerosAfter(), 1 << 20));
        for (let left = coder.zerosAfter(); left > 0; left -= zeros.length)
          await write(zeros.subarray(0, Math.min(left, zeros.length)));
      }
      return 'completed';
    } finally {
      coder.free();
    }
  }

  return { Converter, ConversionFailure, convert };
});
