// 1 GiB converted by the page to a file handle completes, and the browser's memory stays
// bounded meanwhile: all of its processes together grow by less than 512 MiB over their idle
// figure, where holding the input (1 GiB) or its text (2 GiB) would take far more. (The target
// of 256 MiB is met and measured in web/bench, not here.)
import assert from 'node:assert/strict';
import { openSync, closeSync, truncateSync, writeSync } from 'node:fs';
import { test } from 'node:test';

import { browserMemory, choose, convert, launchBrowser, openPage, savedFileSlice, serveSite } from './browser.mjs';
import { randomBytes, runNative, site, temporaryFolder, writeInput } from './support.mjs';

const kBound = 512 << 20;
const size = 2 ** 30;
const block = randomBytes(1 << 20, 11);
// Random bytes where the text can be checked, at the start, across the middle and at the end;
// elsewhere the file has no blocks of its own.
const blockOffsets = [0, size / 2 - 3, size - block.length];

function makeInput(folder) {
  const path = writeInput(folder, 'large.bin', new Uint8Array(0));
  truncateSync(path, size);
  const file = openSync(path, 'r+');
  for (const offset of blockOffsets) writeSync(file, block, 0, block.length, offset);
  closeSync(file);
  return path;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

test('1 GiB to a file handle: the whole text, with the browser memory bounded', async (t) => {
  const input = makeInput(temporaryFolder());
  const server = await serveSite(site);
  const chromium = await launchBrowser();
  try {
    const page = await openPage(chromium.browser, server.url);
    await choose(page, { file: input, option: 'hex' });
    const idleSamples = [];
    for (let i = 0; i < 5; ++i, await pause(200)) idleSamples.push(browserMemory(chromium.browser));
    const idle = median(idleSamples);
    let peak = idle;
    const sampler = setInterval(() => (peak = Math.max(peak, browserMemory(chromium.browser))), 200);
    const result = await convert(page).finally(() => clearInterval(sampler));
    t.diagnostic(`idle ${(idle / 2 ** 20).toFixed(0)} MiB, peak ${(peak / 2 ** 20).toFixed(0)} MiB`);

    assert.equal(result.error, null);
    assert.equal(result.status, 'Saved Hex_large.txt (2,147,483,648 bytes).');
    const expected = runNative(['-f', 'hex'], Buffer.from(block)).output.toString();
    for (const offset of blockOffsets) {
      const slice = await savedFileSlice(page, 'Hex_large.txt', 2 * offset, 2 * (offset + block.length));
      assert.equal(slice.size, 2 * size);
      assert.ok(slice.text === expected, `the text of the bytes at ${offset}`);
    }
    assert.ok(peak - idle < kBound, `grew by ${((peak - idle) / 2 ** 20).toFixed(0)} MiB`);
  } finally {
    await chromium.close();
    await server.close();
  }
});
