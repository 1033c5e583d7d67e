// The page in headless chromium, as a user works it: its saved files are the command line's
// bytes, Cancel leaves nothing behind, faults are told where they are, and it works without the
// network once loaded.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readdirSync, readFileSync, truncateSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { choose, convert, finished, launchBrowser, openPage, savedFile, serveSite } from './browser.mjs';
import { describeDifference, randomBytes, runNative, site, temporaryFolder, writeInput } from './support.mjs';

const folder = temporaryFolder();
const logo = writeInput(folder, 'logo.png', randomBytes((5 << 20) / 2 + 11, 5)); // 2.5 pieces
let server;
let chromium;

before(async () => {
  server = await serveSite(site);
  chromium = await launchBrowser();
});

after(async () => {
  await chromium?.close();
  await server?.close();
});

function assertSameBytes(actual, expected, what) {
  assert.ok(actual, `${what}: nothing saved`);
  assert.ok(actual.equals(expected), `${what}: ${describeDifference(actual, expected)}`);
}

test('a file converted in a few forms is saved with the command line bytes and name', async () => {
  const page = await openPage(chromium.browser, server.url);
  const cases = [
    { option: 'hex', prefix: null, args: ['-f', 'hex'], name: 'Hex_logo.txt' },
    { option: 'hex', prefix: '0x', args: ['-f', 'hex', '-p', '0x'], name: 'Hex_logo.txt' },
    { option: 'dec', prefix: '&H', args: ['-f', 'dec', '-p', '&H'], name: 'Dec_logo.txt' },
    { option: 'c', args: ['-f', 'c'], name: 'C_ByteArray_logo.txt' },
    { option: 'rust', name: 'logo_png.rs', args: ['-f', 'rust'] },
    { option: 'c-string', typed: 'logo bytes', args: ['-f', 'c-string', '-N', 'logo_bytes'], name: 'logo_bytes.h' },
  ];
  for (const { option, prefix, typed, args, name } of cases) {
    await choose(page, { file: logo, option, prefix, name: typed ?? '' });
    const result = await convert(page);
    assert.equal(result.error, null, `${option}: ${result.error}`);
    assert.match(result.status, /^Saved /);
    assert.equal(result.outputName, name);
    assert.equal(result.picked, name, 'the save dialog proposes the output name');
    assertSameBytes(await savedFile(page, name), runNative([...args, logo]).output, args.join(' '));
  }
  const preview = await page.$eval('#preview', (pre) => pre.textContent);
  assert.ok(preview.startsWith('const unsigned char logo_bytes[] = "\\\n\\x'), preview.slice(0, 80));
  await page.close();
});

test('a small text offers Copy, a large one shows only its first lines', async () => {
  const page = await openPage(chromium.browser, server.url);
  const small = writeInput(folder, 'small.bin', randomBytes(1000, 8));
  await choose(page, { file: small, option: 'dec' });
  await convert(page);
  assert.equal(await page.$eval('#copy', (button) => button.hidden), false);
  await choose(page, { file: logo, option: 'dec' });
  await convert(page);
  assert.equal(await page.$eval('#copy', (button) => button.hidden), true);
  assert.equal(await page.$eval('#preview-area', (area) => area.hidden), false);
  await page.close();
});

// Inputs of 512 MiB without blocks of their own: long enough to be stopped part-way.
function largeInput(name) {
  const path = writeInput(folder, name, new Uint8Array(0));
  truncateSync(path, 512 << 20);
  return path;
}

async function cancelPartWay(page, how) {
  await page.click('#convert');
  await page.waitForFunction(() => {
    const progress = document.querySelector('#progress');
    return !progress.hidden && progress.value > 0;
  }, { polling: 50 });
  if (how === 'Escape') await page.keyboard.press('Escape');
  else await page.click('#cancel');
  return finished(page);
}

test('Cancel, or Escape, leaves no new file and an existing one as it was', async () => {
  const page = await openPage(chromium.browser, server.url);
  mkdirSync(join(folder, 'new'));
  await choose(page, { file: largeInput('new/large.bin'), option: 'hex', prefix: null });
  const stopped = await cancelPartWay(page, 'Cancel');
  assert.equal(stopped.status, 'Cancelled: nothing was saved.');
  assert.equal(await savedFile(page, 'Hex_large.txt'), null);

  mkdirSync(join(folder, 'old'));
  await choose(page, { file: writeInput(folder, 'old/large.bin', Buffer.from('Hi!')), option: 'hex' });
  await convert(page);
  await choose(page, { file: largeInput('new/large.bin'), option: 'hex' });
  const escaped = await cancelPartWay(page, 'Escape');
  assert.equal(escaped.status, 'Cancelled: nothing was saved.');
  assert.deepEqual(await savedFile(page, 'Hex_large.txt'), Buffer.from('486921'));
  await page.close();
});

test('text read back gives the bytes; a fault in it is told with its line and column', async () => {
  const page = await openPage(chromium.browser, server.url);
  const text = writeInput(folder, 'Hex_logo.txt', runNative(['-f', 'hex', '-p', '&H', logo]).output);
  await choose(page, { reverse: true, file: text, option: 'hex', prefix: '&H' });
  const back = await convert(page);
  assert.equal(back.error, null);
  assert.equal(back.picked, 'Hex_logo.bin');
  assertSameBytes(await savedFile(page, 'Hex_logo.bin'), readFileSync(logo), '-r -f hex -p &H');

  const faulty = '1,2,\n3,256,';
  await choose(page, { reverse: true, pasted: faulty, option: 'dec', prefix: null });
  const fault = await convert(page);
  const native = runNative(['-r', '-f', 'dec'], faulty);
  assert.equal(fault.error, native.message);
  assert.match(fault.error, /^line 2, column 3: /);
  assert.equal(await savedFile(page, 'bytes.bin'), null);
  await page.close();
});

async function downloaded(folder, name) {
  const path = join(folder, name);
  for (let tries = 0; tries < 1200; ++tries) {
    if (existsSync(path) && !readdirSync(folder).some((file) => file.endsWith('.crdownload'))) return readFileSync(path);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  return null;
}

test('without a save dialog the text is downloaded whole', async () => {
  const downloads = join(folder, 'downloads');
  mkdirSync(downloads);
  const page = await openPage(chromium.browser, server.url, { savePicker: 'none', downloads });
  await choose(page, { file: logo, option: 'go', name: 'logo' });
  const result = await convert(page);
  assert.match(result.status, /^Downloading logo\.go/);
  assertSameBytes(await downloaded(downloads, 'logo.go'), runNative(['-f', 'go', '-N', 'logo', logo]).output, 'go');
  await page.close();
});

test('once loaded, the page opens and converts without the network', async () => {
  const page = await openPage(chromium.browser, server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload(); // now under the service worker
  server.online.value = false;
  try {
    await page.reload();
    await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Ready'));
    await choose(page, { file: logo, option: 'pascal' });
    const result = await convert(page);
    assert.equal(result.error, null);
    assertSameBytes(await savedFile(page, 'logo_png.pas'), runNative(['-f', 'pascal', logo]).output, 'pascal');
  } finally {
    server.online.value = true;
  }
  await page.close();
});
