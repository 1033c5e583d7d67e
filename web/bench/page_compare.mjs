// The page in headless chromium, as page_compare.sh runs it:
// - 256 MiB to hex, from the chosen File to the saved file (the stand-in for the save dialog's
//   file, written by the page's own code), against reading the same File alone in the same page
//   a piece at a time, alternately RUNS times each, medians compared; beside it the floor, the
//   browser writing the 512 MiB of text alone;
// - 1 GiB to hex, to a file handle: the peak memory of all of chromium's processes (their
//   proportional set sizes added) against its idle figure just before.
import { closeSync, openSync, truncateSync, writeSync } from 'node:fs';
import { join } from 'node:path';

import { browserMemory, choose, launchBrowser, openPage, serveSite } from '../../tests/web/browser.mjs';
import { randomBytes, site, temporaryFolder, writeInput } from '../../tests/web/support.mjs';

const runs = Number(process.argv[2] || 3);
const folder = temporaryFolder();
const mebibytes = (bytes) => `${(bytes / 2 ** 20).toFixed(0)} MiB`;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

function randomFile(name, size) {
  const file = openSync(join(folder, name), 'w');
  for (let done = 0, seed = 1; done < size; done += 1 << 20, ++seed) writeSync(file, randomBytes(1 << 20, seed));
  closeSync(file);
  return join(folder, name);
}

// Seconds from pressing Convert to the page's word that the file is saved, timed in the page.
function timeConversion(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const status = document.querySelector('#status');
    const start = performance.now();
    new MutationObserver((changes, observer) => {
      if (!status.textContent.startsWith('Saved')) return;
      observer.disconnect();
      resolve((performance.now() - start) / 1000);
    }).observe(status, { childList: true, characterData: true, subtree: true });
    document.querySelector('#convert').click();
  }));
}

// Seconds to read the chosen File alone as the worker reads it: a piece at a time, one ahead.
function timeReading(page) {
  return page.evaluate(async () => {
    const file = document.querySelector('#file').files[0];
    const piece = 1 << 20;
    const start = performance.now();
    let next = file.slice(0, piece).arrayBuffer();
    for (let at = piece; at < file.size + piece; at += piece) {
      await next;
      next = at < file.size ? file.slice(at, at + piece).arrayBuffer() : null;
    }
    return (performance.now() - start) / 1000;
  });
}

// Seconds for the browser to write `size` bytes to a private file alone, in the page's blocks.
function timeWriting(page, size) {
  return page.evaluate(async (size) => {
    const root = await navigator.storage.getDirectory();
    const writable = await (await root.getFileHandle('written-alone.txt', { create: true })).createWritable();
    const block = new Uint8Array(16 << 20).fill(0x41);
    const start = performance.now();
    for (let done = 0; done < size; done += block.length) await writable.write(block);
    await writable.close();
    return (performance.now() - start) / 1000;
  }, size);
}

async function compareWithReading(chromium, url) {
  const page = await openPage(chromium.browser, url);
  await choose(page, { file: randomFile('input.bin', 256 << 20), option: 'hex' });
  const converting = [];
  const reading = [];
  const writing = [];
  for (let i = 0; i < runs; ++i) {
    converting.push(await timeConversion(page));
    reading.push(await timeReading(page));
    writing.push(await timeWriting(page, 512 << 20));
  }
  const [convert, read, write] = [median(converting), median(reading), median(writing)];
  console.log(`256 MiB to hex, file to saved file: ${convert.toFixed(2)} s; reading the File alone ` +
    `${read.toFixed(2)} s: ratio ${(convert / read).toFixed(2)}; writing its 512 MiB of text alone ` +
    `${write.toFixed(2)} s (medians of ${runs})`);
  await page.close();
}

async function peakMemory(chromium, url) {
  const input = writeInput(folder, 'large.bin', new Uint8Array(0));
  truncateSync(input, 2 ** 30);
  const page = await openPage(chromium.browser, url);
  await choose(page, { file: input, option: 'hex' });
  await pause(2000);
  const idle = median(await Promise.all([0, 1, 2, 3, 4].map((i) => pause(200 * i).then(() => browserMemory(chromium.browser)))));
  let peak = idle;
  const sampler = setInterval(() => (peak = Math.max(peak, browserMemory(chromium.browser))), 100);
  const seconds = await timeConversion(page);
  clearInterval(sampler);
  console.log(`1 GiB to hex, to a file handle, in ${seconds.toFixed(1)} s: chromium idle ${mebibytes(idle)}, ` +
    `peak ${mebibytes(peak)}: ${mebibytes(peak - idle)} beyond idle`);
  await page.close();
}

const server = await serveSite(site);
const chromium = await launchBrowser();
try {
  await compareWithReading(chromium, server.url);
  await peakMemory(chromium, server.url);
} finally {
  await chromium.close();
  await server.close();
}
