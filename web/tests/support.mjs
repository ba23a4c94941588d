// What the page's tests share: a static server for build/web, headless Chromium, the page's
// clock held at noon, the reference pictures of the headless host, and reading the canvas and the
// page's text.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import { chromium } from 'playwright-core';

import { startPageServer } from '../serve.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const pageFolder = path.join(repo, 'build/web');
const outputFolder = path.join(repo, 'build/web-test-output');

// How long a test waits for what it expects: long enough for a loaded two-core machine. A wait
// ends as soon as its condition holds, so it costs nothing otherwise.
export const patience = 30_000;

// ------------------------------------------------------------------ server

// Serves build/web as web/serve.mjs does, compressed where the browser accepts it; `sent` holds
// the bytes each file went out with, so compressed sizes for the files that have a gzip copy.
export const startServer = () => startPageServer(pageFolder);

// ------------------------------------------------------------------ browser

function findOnPath(names) {
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`none of ${names.join(', ')} is on the PATH (scripts/setup installs chromium)`);
}

export function launchBrowser() {
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run'];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: findOnPath(['chromium', 'chromium-browser']), args });
}

// Holds the page's Date at 12:00:00 local time today; performance.now() and the timers run on.
function holdDateAtNoon() {
  const RealDate = Date;
  const today = new RealDate();
  const noon = new RealDate(today.getFullYear(), today.getMonth(), today.getDate(), 12, 0, 0, 0).getTime();
  class NoonDate extends RealDate {
    constructor(...args) {
      super(...(args.length === 0 ? [noon] : args));
    }
    static now() {
      return noon;
    }
  }
  globalThis.Date = NoonDate;
}

// A fresh page of the game at noon in a context of these options, such as a device's from
// playwright-core's `devices`; at `url` when given, else the server's. `initScript` runs in the
// page before its own scripts, after the clock is held. A time zone far from UTC shows that the
// local time is read.
export async function openGameAs(browser, server, contextOptions, { url, initScript } = {}) {
  const context = await browser.newContext({ timezoneId: 'Pacific/Auckland', ...contextOptions });
  await context.addInitScript(holdDateAtNoon);
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url ?? server.url);
  return { page, context, problems };
}

// The context options of a touch screen (a phone or a tablet) of this many CSS pixels.
export const touchScreen = (width, height, deviceScaleFactor = 2) => ({ viewport: { width, height }, deviceScaleFactor,
  isMobile: true, hasTouch: true });

// The same in a desktop window of this size, one device pixel to the CSS pixel.
export const openGame = (browser, server, { width = 1400, height = 1100, ...pageOptions } = {}) =>
  openGameAs(browser, server, { viewport: { width, height }, deviceScaleFactor: 1 }, pageOptions);

// ------------------------------------------------------------------ pictures

// FNV-1a over the 32-bit words of RGBA pixels; the same function runs in the page.
export function pictureHash(words) {
  let hash = 0x811c9dc5;
  for (let i = 0; i < words.length; ++i) hash = Math.imul(hash ^ words[i], 16777619) >>> 0;
  return hash;
}
const pictureKey = (width, height, words) => `${width}x${height}:${pictureHash(words)}`;

// The reference pictures: the game's states on the headless host of the native build.
export function loadReferences() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crossnumber-web-'));
  execFileSync(path.join(repo, 'build/tests/web/web_reference_frames'), [folder], { stdio: 'inherit' });
  const manifest = JSON.parse(fs.readFileSync(path.join(folder, 'frames.json'), 'utf8'));
  const frames = {};
  for (const [name, { width, height }] of Object.entries(manifest.frames)) {
    const rgba = new Uint8Array(fs.readFileSync(path.join(folder, `${name}.rgba`)));
    frames[name] = { name, width, height, rgba, key: pictureKey(width, height, new Uint32Array(rgba.buffer)) };
  }
  fs.rmSync(folder, { recursive: true, force: true });
  return { frames, glyphs: manifest.glyphs, texts: manifest.texts };
}

// The canvas's pixels as they stand.
export async function canvasPicture(page) {
  const { width, height, base64 } = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const bytes = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, base64: btoa(text) };
  });
  return { width, height, rgba: new Uint8Array(Buffer.from(base64, 'base64')) };
}

function writePng(file, { width, height, rgba }) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) rows.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  fs.writeFileSync(file, Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]));
}

// Where and how much two pictures differ.
function difference(actual, expected) {
  if (actual.width !== expected.width || actual.height !== expected.height) {
    return `the canvas is ${actual.width} x ${actual.height}, the reference ${expected.width} x ${expected.height}`;
  }
  let count = 0;
  let box = null;
  for (let y = 0; y < actual.height; ++y) {
    for (let x = 0; x < actual.width; ++x) {
      const i = (y * actual.width + x) * 4;
      if (actual.rgba[i] === expected.rgba[i] && actual.rgba[i + 1] === expected.rgba[i + 1] &&
          actual.rgba[i + 2] === expected.rgba[i + 2] && actual.rgba[i + 3] === expected.rgba[i + 3]) continue;
      ++count;
      box = box ? { x0: Math.min(box.x0, x), y0: Math.min(box.y0, y), x1: Math.max(box.x1, x), y1: Math.max(box.y1, y) }
                : { x0: x, y0: y, x1: x, y1: y };
    }
  }
  return `${count} pixels differ, within (${box?.x0}, ${box?.y0})-(${box?.x1}, ${box?.y1})`;
}

// Waits until the canvas shows one of the reference pictures, exactly, and says which. On a
// time-out the canvas and the first reference are written to build/web-test-output/.
export async function waitForPicture(page, references, { timeout = patience } = {}) {
  const keys = references.map((reference) => reference.key);
  try {
    const handle = await page.waitForFunction(
      ({ keys, hashSource }) => {
        const hash = new Function(`return ${hashSource}`)();
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const key = `${canvas.width}x${canvas.height}:${hash(new Uint32Array(data.buffer))}`;
        return keys.includes(key) ? key : false;
      },
      { keys, hashSource: pictureHash.toString() },
      { polling: 'raf', timeout });
    const key = await handle.jsonValue();
    return references.find((reference) => reference.key === key).name;
  } catch (error) {
    const actual = await canvasPicture(page);
    const expected = references[0];
    fs.mkdirSync(outputFolder, { recursive: true });
    writePng(path.join(outputFolder, `${expected.name}-canvas.png`), actual);
    writePng(path.join(outputFolder, `${expected.name}-expected.png`), expected);
    throw new Error(`the canvas never showed ${references.map((r) => r.name).join(' or ')}: ` +
      `${difference(actual, expected)}; see build/web-test-output/${expected.name}-*.png (${error.message})`);
  }
}

// Polls the canvas until `check` of its picture gives a true value, and returns that value;
// `what` names the awaited picture in the error of a time-out.
export async function waitForPictureMatching(page, check, what = 'what was expected', timeout = patience) {
  const end = Date.now() + timeout;
  for (;;) {
    const result = check(await canvasPicture(page));
    if (result) return result;
    if (Date.now() > end) throw new Error(`the canvas never showed ${what}`);
    await page.waitForTimeout(30);
  }
}

// Reads what `read` gives (a layout, a measure of the page) until `problem` finds nothing wrong
// with it, and returns that reading; on a time-out, throws the last problem found. For what
// settles a little after the event that brings it, such as a picture drawn at a new layout.
export async function waitForReading(page, read, problem, timeout = patience) {
  const end = Date.now() + timeout;
  for (;;) {
    const reading = await read();
    const found = problem(reading);
    if (!found) return reading;
    if (Date.now() > end) throw new Error(found);
    await page.waitForTimeout(30);
  }
}

// ------------------------------------------------------------------ reading text

// Reads text cells of a 640 x 480 picture by the font's glyphs: each character and the colour
// its glyph is drawn in (#rrggbb), as the player sees them. A cell that is no glyph reads as null.
export function readText(picture, glyphs, row, column, length) {
  const cells = [];
  for (let c = column; c < column + length; ++c) {
    const x0 = 8 * (c - 1);
    const y0 = 16 * (row - 1);
    const mask = [];
    let colour = null;
    let oneColour = true;
    for (let y = 0; y < 16; ++y) {
      let bits = 0;
      for (let x = 0; x < 8; ++x) {
        const i = ((y0 + y) * picture.width + x0 + x) * 4;
        const rgb = (picture.rgba[i] << 16) | (picture.rgba[i + 1] << 8) | picture.rgba[i + 2];
        if (rgb === 0) continue;
        bits |= 0x80 >> x;
        if (colour === null) colour = rgb;
        else if (colour !== rgb) oneColour = false;
      }
      mask.push(bits);
    }
    const code = oneColour ? glyphs.findIndex((glyph) => glyph.every((bits, y) => bits === mask[y])) : -1;
    cells.push(code < 0 ? null : {
      code: code === 0 || code === 255 ? 32 : code,
      character: code === 0 || code === 255 ? ' ' : String.fromCharCode(code),
      colour: colour === null ? null : '#' + colour.toString(16).padStart(6, '0'),
    });
  }
  return cells;
}

export const textOf = (cells) => cells.map((cell) => (cell ? cell.character : '?')).join('');

// ------------------------------------------------------------------ the page's text

// The page's copy of a text row (1-based), as a screen reader finds it.
const textRow = (page, row) => page.locator('#screen-text p').nth(row - 1);

// Waits until the page's copy of a text row reads `text`.
export async function waitForRow(page, row, text, timeout = patience) {
  await page.waitForFunction(
    ({ row, text }) => document.querySelectorAll('#screen-text p')[row - 1]?.textContent === text,
    { row, text }, { timeout }).catch(async () => {
    throw new Error(`row ${row} never read "${text}"; it reads "${await textRow(page, row).textContent()}"`);
  });
}

// The page's copy of the screen's text, the lines that say something, each as "row: text".
export const screenTextLines = (page) => page.evaluate(() => [...document.querySelectorAll('#screen-text p')]
  .map((line, i) => `${i + 1}: ${line.textContent}`).filter((line) => !/^\d+: $/.test(line)));

// What the polite live region says, its lines joined by "\n".
export const announcementText = (page) => page.evaluate(() => [...document.querySelectorAll('#announcement p')]
  .map((line) => line.textContent.trim()).join('\n'));

// Waits until the live region says `text` (lines joined by "\n").
export async function waitForAnnouncement(page, text, timeout = patience) {
  await page.waitForFunction((text) => [...document.querySelectorAll('#announcement p')]
    .map((line) => line.textContent.trim()).join('\n') === text, text, { timeout }).catch(async () => {
    throw new Error(`never announced ${JSON.stringify(text)}; the last was ${JSON.stringify(await announcementText(page))}`);
  });
}
