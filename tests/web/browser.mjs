// The page in Debian's chromium, headless, driven by puppeteer-core: the site served from this
// process on the loopback, a browser with a profile of its own, and the page's controls worked
// as a user works them. The save dialog cannot be answered headless: a stand-in gives a file of
// the origin's private file system in its place, and everything after it is the page's own.
import { readFileSync, readdirSync, rmSync, mkdtempSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

const driver = createRequire(join(process.env.TARNWELL_DRIVER, 'package.json'))('puppeteer-core');

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
};

// Serves the site folder on 127.0.0.1; `online.value = false` answers every request with a
// failure, as a lost network would.
export async function serveSite(site) {
  const online = { value: true };
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://site').pathname));
    const file = join(site, path.endsWith('/') ? `${path}index.html` : path);
    if (!online.value) return request.socket.destroy();
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': contentTypes[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return { url, online, close: () => new Promise((resolve) => server.close(resolve)) };
}

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'tarnwell-chromium-'));
  const browser = await driver.launch({
    executablePath: process.env.TARNWELL_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    protocolTimeout: 600_000,
    args: [
      '--no-sandbox', // tests run as root
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, profile, close };
}

// The save dialog's stand-in: a file of the given name in the origin's private file system.
function replaceSavePicker() {
  window.showSaveFilePicker = async ({ suggestedName }) => {
    window.pickedName = suggestedName;
    const root = await navigator.storage.getDirectory();
    return root.getFileHandle(suggestedName, { create: true });
  };
}

// A page of the site, ready to convert. `savePicker`: 'stand-in', or 'none' for a browser
// without the save dialog, whose output is downloaded into `downloads`.
export async function openPage(browser, url, { savePicker = 'stand-in', downloads } = {}) {
  const page = await browser.newPage();
  page.setDefaultTimeout(120_000);
  if (savePicker === 'stand-in') await page.evaluateOnNewDocument(replaceSavePicker);
  else await page.evaluateOnNewDocument(() => delete window.showSaveFilePicker);
  if (downloads) {
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }
  await page.goto(url);
  await page.waitForFunction(() => !document.querySelector('#status').textContent.startsWith('Loading'));
  return page;
}

// Sets the page's controls as a user would: the direction, the file or pasted text, the form,
// the prefix and the name.
export async function choose(page, { reverse = false, file, pasted, option = 'hex', prefix, name }) {
  await page.click(`input[name=direction][value=${reverse ? 'reverse' : 'encode'}]`);
  if (file) await (await page.$('#file')).uploadFile(file);
  if (pasted !== undefined) {
    await page.$eval('#pasted', (area, text) => {
      area.value = text;
      area.dispatchEvent(new Event('input', { bubbles: true }));
    }, pasted);
  }
  await page.evaluate((option) => {
    const label = [...document.querySelectorAll('input[name=form]')].find((radio) => radio.parentElement.textContent.trim() === option);
    label.click();
  }, option);
  const addPrefix = await page.$eval('#add-prefix', (box) => box.checked);
  if (prefix !== undefined && addPrefix !== (prefix !== null)) await page.click('#add-prefix');
  if (typeof prefix === 'string') await replaceText(page, '#prefix', prefix);
  if (name !== undefined) await replaceText(page, '#name', name);
}

async function replaceText(page, selector, text) {
  await page.$eval(selector, (field) => (field.value = ''));
  await page.type(selector, text);
}

// Presses Convert and waits for the end: what the status and the error region then say. The
// status is emptied first, so that the last conversion's cannot pass for this one's.
export async function convert(page) {
  await page.$eval('#status', (status) => (status.textContent = ''));
  await page.click('#convert');
  return finished(page);
}

export async function finished(page) {
  await page.waitForFunction(() => {
    const status = document.querySelector('#status').textContent;
    return document.querySelector('#cancel').hidden && status !== '' && !/^(Converting|Cancelling)/.test(status);
  }, { polling: 100, timeout: 0 });
  return page.evaluate(() => ({
    status: document.querySelector('#status').textContent,
    error: document.querySelector('#error').hidden ? null : document.querySelector('#error').textContent,
    outputName: document.querySelector('#output-name').value,
    picked: window.pickedName,
  }));
}

// The file the stand-in gave, as the page left it: its bytes, or null where there is none.
export async function savedFile(page, name) {
  const base64 = await page.evaluate(async (name) => {
    const root = await navigator.storage.getDirectory();
    let file;
    try {
      file = await (await root.getFileHandle(name)).getFile();
    } catch {
      return null;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, name);
  return base64 === null ? null : Buffer.from(base64, 'base64');
}

// A piece of the saved file, for outputs too large to bring over whole.
export async function savedFileSlice(page, name, start, end) {
  return page.evaluate(async (name, start, end) => {
    const root = await navigator.storage.getDirectory();
    const file = await (await root.getFileHandle(name)).getFile();
    return { size: file.size, text: await file.slice(start, end).text() };
  }, name, start, end);
}

// The memory all of the browser's processes hold together (their proportional set sizes, so
// that shared pages count once), in bytes.
export function browserMemory(browser) {
  const root = browser.process().pid;
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const parent = Number(readFileSync(`/proc/${entry}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
      children.set(parent, [...(children.get(parent) || []), Number(entry)]);
    } catch {
      // gone meanwhile
    }
  }
  let total = 0;
  for (const pending = [root]; pending.length;) {
    const pid = pending.pop();
    pending.push(...(children.get(pid) || []));
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      total += Number(/^Pss:\s+(\d+) kB/m.exec(rollup)[1]) * 1024;
    } catch {
      // gone meanwhile
    }
  }
  return total;
}
