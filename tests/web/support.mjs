// What the web tests share: the paths CTest hands them, the module loaded under node, the
// native command line, bytes to convert, and the one loop that converts through the module.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const require = createRequire(import.meta.url);

export const site = resolve(process.env.TARNWELL_SITE || '');
export const nativeProgram = process.env.TARNWELL_CONVERT;

// Loads the module as the page's worker does. Under node the glue cannot fetch the .wasm by
// its path, so its bytes are passed in.
export async function loadConverter() {
  const createCore = require(join(site, 'tarnwell-core.js'));
  const api = require(join(site, 'converter.js'));
  const core = await createCore({ wasmBinary: readFileSync(join(site, 'tarnwell-core.wasm')) });
  return { ...api, converter: new api.Converter(core) };
}

// A folder of its own for each test file, removed when the process ends.
export function temporaryFolder() {
  const folder = mkdtempSync(join(tmpdir(), 'tarnwell-web-'));
  process.on('exit', () => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// The same bytes for the same seed: a xorshift generator, so a failure can be run again.
export function randomBytes(size, seed = 1) {
  const bytes = new Uint8Array(size);
  let state = seed >>> 0 || 1;
  for (let i = 0; i < size; ++i) {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    bytes[i] = state & 0xff;
  }
  return bytes;
}

export function writeInput(folder, name, bytes) {
  const path = join(folder, name);
  writeFileSync(path, bytes);
  return path;
}

// The command line's output and its message, in a UTF-8 locale as the browser's text is.
export function runNative(args, input) {
  const result = spawnSync(nativeProgram, args, {
    input,
    maxBuffer: 1 << 30,
    env: { ...process.env, LC_ALL: 'C.UTF-8' },
  });
  if (result.error) throw result.error;
  const message = result.stderr.toString().replace(/^tarnwell-convert: /, '').trimEnd();
  return { status: result.status, output: result.stdout, message };
}

// The command line's arguments for the page's options.
export function nativeArgs(converter, options) {
  const form = converter.forms()[options.form];
  const args = ['-f', form.option];
  if (options.reverse) args.push('-r');
  if (options.addPrefix) args.push('-p', options.prefix);
  if (form.declaresName && options.name) args.push('-N', options.name);
  return args;
}

// Converts `bytes` through the module with the page's loop; `pieceLength(offset, asked)` may
// hand the loop shorter reads than it asks for.
export async function convertInModule(api, options, bytes, pieceLength = (offset, asked) => asked) {
  const parts = [];
  const outcome = await api.convert({
    converter: api.converter,
    options,
    source: {
      size: bytes.length,
      read: async (offset, asked) => bytes.subarray(offset, offset + pieceLength(offset, asked)),
    },
    sink: { write: async (view) => parts.push(Buffer.from(view)) },
  });
  return { outcome, output: Buffer.concat(parts) };
}

// Where two outputs first differ, for a message that shows it.
export function firstDifference(a, b) {
  const length = Math.min(a.length, b.length);
  for (let i = 0; i < length; ++i) if (a[i] !== b[i]) return i;
  return a.length === b.length ? -1 : length;
}

export function describeDifference(actual, expected) {
  const at = firstDifference(actual, expected);
  const around = (buffer) => JSON.stringify(buffer.subarray(Math.max(0, at - 20), at + 20).toString('latin1'));
  return `sizes ${actual.length} and ${expected.length}, first difference at ${at}: ` +
    `${around(actual)} against ${around(expected)}`;
}
