// The WebAssembly module, driven by the page's own loop, against the native command line:
// every form with its prefixes or names, at sizes on either side of the module's piece, gives
// the same bytes; texts read back give the bytes again, and faults the same message.
import assert from 'node:assert/strict';
import { truncateSync } from 'node:fs';
import { test } from 'node:test';

import {
  convertInModule,
  describeDifference,
  loadConverter,
  nativeArgs,
  randomBytes,
  runNative,
  temporaryFolder,
  writeInput,
} from './support.mjs';

const api = await loadConverter();
const { converter } = api;
const folder = temporaryFolder();
const formOf = (option) => converter.formByOption(option).form;

// The prefixes the page offers with hex and dec: none, the window's, an empty one, a C one, one
// too long for the item table, and one whose character is more than one byte of UTF-8.
const prefixes = [null, converter.defaultPrefix(), '', '0x', '<byte value follows>', '→'];

function variantsOf(form) {
  if (form.offersPrefix) return prefixes.map((prefix) => ({ addPrefix: prefix !== null, prefix: prefix ?? '' }));
  // c takes an empty prefix on the command line, and nothing else.
  if (!form.declaresName) return [{ addPrefix: false, prefix: '' }, { addPrefix: true, prefix: '' }];
  // A source form declares the input's name made legal, or the name given.
  return [{ name: '' }, { name: 'embedded_logo' }];
}

function optionsFor(form, variant, inputPath) {
  const options = { form: form.form, addPrefix: false, prefix: '', name: '', ...variant };
  if (form.declaresName) options.name = converter.declaredName(form.form, inputPath, variant.name);
  return options;
}

// 0, 1, a piece less one, a piece, a piece and one, and several pieces and a bit.
function sizesAround(piece) {
  return [0, 1, piece - 1, piece, piece + 1, 3 * piece + 5];
}

async function checkAgainstNative(options, bytes, inputPath, pieceLength) {
  const native = runNative([...nativeArgs(converter, options), inputPath]);
  assert.equal(native.status, 0, native.message);
  const { outcome, output } = await convertInModule(api, options, bytes, pieceLength);
  assert.equal(outcome, 'completed');
  assert.ok(output.equals(native.output), describeDifference(output, native.output));
}

for (const form of converter.forms()) {
  test(`${form.option}: the module's text is the command line's at every piece edge`, async () => {
    for (const variant of variantsOf(form)) {
      const probe = converter.encoder(optionsFor(form, variant, 'logo.png'), 0);
      const piece = probe.pieceSize;
      probe.free();
      for (const size of sizesAround(piece)) {
        const bytes = randomBytes(size, size + 7);
        const inputPath = writeInput(folder, 'logo.png', bytes);
        await checkAgainstNative(optionsFor(form, variant, inputPath), bytes, inputPath);
      }
    }
  });
}

test('reads of any length give the same text: where the pieces end never shows', async () => {
  const bytes = randomBytes(3 << 20, 99);
  const inputPath = writeInput(folder, 'uneven.bin', bytes);
  // Reads of 1 to 65,536 bytes, in a sequence that repeats only after many pieces.
  const uneven = (offset, asked) => Math.min(asked, 1 + ((offset * 2654435761) >>> 16));
  for (const option of ['hex', 'dec', 'c', 'java', 'python', 'c-string']) {
    const form = converter.formByOption(option);
    await checkAgainstNative(optionsFor(form, variantsOf(form)[0], inputPath), bytes, inputPath, uneven);
  }
});

test('the proposed output names are the ones -O gives', () => {
  const names = [
    ['hex', 'pics/logo.png', '', 'Hex_logo.txt'],
    ['dec', 'C:\\pics\\logo.png', '', 'Dec_logo.txt'],
    ['c', 'logo', '', 'C_ByteArray_logo.txt'],
    ['rust', 'pics/logo.png', '', 'logo_png.rs'],
    ['java', '1st logo.png', '', '_1st_logo_png.java'],
    ['go', 'logo.png', 'type', 'type_.go'],
    ['c-string', 'logo.png', 'my logo', 'my_logo.h'],
  ];
  for (const [option, input, typed, expected] of names)
    assert.equal(converter.outputName(formOf(option), input, typed), expected, `${option} ${input} ${typed}`);
});

// Text of the command line's making, read back through the module: hex's pieces end on
// either side of a piece of text, the others cross several.
test('every form reads back to its bytes', async () => {
  const probe = converter.decoder({ form: 0, addPrefix: false, prefix: '' });
  const piece = probe.pieceSize;
  probe.free();
  for (const form of converter.forms()) {
    const sizes = form.option === 'hex' ? [piece / 2 - 1, piece / 2, piece / 2 + 1] : [0, 1, piece + 3];
    for (const variant of variantsOf(form)) {
      for (const size of sizes) {
        const bytes = randomBytes(size, size + 3);
        const inputPath = writeInput(folder, 'logo.png', bytes);
        const options = optionsFor(form, variant, inputPath);
        const text = runNative([...nativeArgs(converter, options), inputPath]).output;
        const back = await convertInModule(api, { ...options, reverse: true }, text);
        assert.ok(Buffer.from(bytes).equals(back.output), `${form.option} ${JSON.stringify(variant)} ${size}`);
      }
    }
  }
});

// An array declared longer than its items ends in zeros that no text lists: more of them than
// a piece holds.
test('an array declared longer than its items is padded with zeros as on the command line', async () => {
  const texts = [
    ['c-array', 'const unsigned char d[4] = {1, 2};'],
    ['go', 'package d\n\nvar Bytes = [3000000]byte{1, 2}\n'],
  ];
  for (const [option, text] of texts) {
    const options = { reverse: true, form: formOf(option), addPrefix: false, prefix: '' };
    const native = runNative(nativeArgs(converter, options), text);
    assert.equal(native.status, 0, native.message);
    const back = await convertInModule(api, options, Buffer.from(text));
    assert.ok(native.output.equals(back.output), `${option} ${JSON.stringify(text)}`);
  }
});

test('a fault in the text is told as the command line tells it, with its line and column', async () => {
  const faults = [
    ['dec', null, '1,2,\n3,256,'],
    ['hex', null, '48656\nC6C6F\n2\n'],
    // Faults inside a run of digits long enough for the vector kernels, which must leave the
    // item to the reader that knows its message.
    ['hex', null, '0123456789abcdefABCDEF'.repeat(3) + '4G' + '00'.repeat(20)],
    ['hex', null, '00'.repeat(16) + 'ff'.repeat(15) + 'F\u00e9' + '00'.repeat(16)],
    ['hex', '&H', '&H41&H4'],
    ['hex', 'A', 'x'],
    ['c', null, 'BYTE a[] = {1, 2, x};'],
    ['c-array', null, 'abc'],
    ['python', null, "data = (b'\\x4'\n)"],
    ['pascal', null, '\uFEFFunit a; const Bytes: array of Byte = ($100);'],
    ['dec', null, '1,2'.repeat(400000) + ',,'],
  ];
  for (const [option, prefix, text] of faults) {
    const options = { reverse: true, form: formOf(option), addPrefix: prefix !== null, prefix: prefix ?? '' };
    const native = runNative(nativeArgs(converter, options), text);
    assert.equal(native.status, 1, `${option} ${JSON.stringify(text)}`);
    await assert.rejects(convertInModule(api, options, Buffer.from(text)), (error) => {
      assert.ok(error instanceof api.ConversionFailure);
      assert.equal(error.message, native.message);
      return true;
    });
  }
});

test("a form's own limit is refused before any text, in the command line's words", async () => {
  const size = (32 << 20) + 1;
  const inputPath = writeInput(folder, 'big.bin', new Uint8Array(0));
  truncateSync(inputPath, size); // a sparse file: no blocks of its own
  const options = { form: formOf('java'), addPrefix: false, prefix: '', name: 'big' };
  const native = runNative(['-f', 'java', '-N', 'big', inputPath]);
  assert.equal(native.status, 1);
  assert.throws(() => converter.encoder(options, size), { message: native.message });
});
