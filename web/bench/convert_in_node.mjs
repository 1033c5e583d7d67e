// The page's conversion loop under node, from a file to standard output: the module's side of
// node_compare.sh. TARNWELL_SITE names the web build. Where TARNWELL_LOOP_TIMES names a file,
// the seconds the conversion took, node's own start left out, are added to it.
//   node convert_in_node.mjs [-r] FORM INPUT
import { appendFileSync, closeSync, fstatSync, openSync, readSync, writeSync } from 'node:fs';

import { loadConverter } from '../../tests/web/support.mjs';

const args = process.argv.slice(2);
const reverse = args[0] === '-r';
const [option, inputPath] = reverse ? args.slice(1) : args;

const api = await loadConverter();
const form = api.converter.formByOption(option).form;
const input = openSync(inputPath, 'r');
const options = { reverse, form, addPrefix: false, prefix: '', name: form === 0 ? '' : 'data' };
// The loop reads a piece ahead: two buffers in turn, where a new one a piece would cost more
// in page faults than the encoding.
const buffers = [Buffer.allocUnsafe(4 << 20), Buffer.allocUnsafe(4 << 20)];
const start = performance.now();
await api.convert({
  converter: api.converter,
  options,
  source: {
    size: fstatSync(input).size,
    read: async (offset, length) => {
      const piece = buffers.reverse()[0];
      return piece.subarray(0, readSync(input, piece, 0, length, offset));
    },
  },
  sink: { write: async (view) => void writeSync(1, view) },
});
closeSync(input);
const times = process.env.TARNWELL_LOOP_TIMES;
if (times) appendFileSync(times, `${((performance.now() - start) / 1000).toFixed(3)}\n`);
