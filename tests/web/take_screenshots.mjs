// Makes the page's pictures for the README in FOLDER: light, dark, at 200 % zoom, and with a
// conversion under way. Run after the web tests have installed the driver:
//   TARNWELL_SITE=build-web/site TARNWELL_DRIVER=build/tests/web/driver \
//     node tests/web/take_screenshots.mjs docs
import { truncateSync } from 'node:fs';
import { join } from 'node:path';

import { choose, launchBrowser, openPage, serveSite } from './browser.mjs';
import { randomBytes, site, temporaryFolder, writeInput } from './support.mjs';

const output = process.argv[2] || 'docs';
const folder = temporaryFolder();
const logo = writeInput(folder, 'logo.png', randomBytes(48213, 3));
const large = writeInput(folder, 'holiday-video.mp4', new Uint8Array(0));
truncateSync(large, 2 ** 31);

const server = await serveSite(site);
const chromium = await launchBrowser();

async function picture(name, { scheme = 'light', width = 900, height = 1100, zoom = 1, setUp }) {
  const page = await openPage(chromium.browser, server.url);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  // 200 % zoom: half as many CSS pixels across, each drawn twice as large.
  await page.setViewport({ width: width / zoom, height: height / zoom, deviceScaleFactor: zoom });
  await setUp(page);
  await page.screenshot({ path: join(output, name), fullPage: true });
  await page.close();
}

async function convertedC(page) {
  await choose(page, { file: logo, option: 'c' });
  await page.$eval('#status', (status) => (status.textContent = ''));
  await page.click('#convert');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Saved'));
}

async function rustWithName(page) {
  await choose(page, { file: logo, option: 'rust', name: 'logo' });
}

async function underWay(page) {
  await choose(page, { file: large, option: 'hex', prefix: '0x' });
  await page.click('#convert');
  await page.waitForFunction(() => document.querySelector('#progress').value > 0.3 * document.querySelector('#progress').max,
    { polling: 50, timeout: 0 });
}

async function readBackFault(page) {
  await choose(page, { reverse: true, pasted: '1,2,\n3,256,', option: 'dec' });
  await page.click('#convert');
  await page.waitForFunction(() => !document.querySelector('#error').hidden);
}

await picture('web-page-light.png', { setUp: convertedC });
await picture('web-page-dark.png', { scheme: 'dark', setUp: rustWithName });
await picture('web-page-converting.png', { scheme: 'dark', setUp: underWay });
await picture('web-page-read-back-fault.png', { setUp: readBackFault });
await picture('web-page-zoom-200.png', { zoom: 2, width: 1000, height: 1000, setUp: convertedC });

await chromium.close();
await server.close();
