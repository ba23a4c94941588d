// The page on phones, tablets and laptops (Chromium's device emulation): the canvas fits every
// viewport, the whole game plays by taps on the on-screen keys, the page starts again without a
// network, and a screen reader finds the screen's text.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import zlib from 'node:zlib';
import { devices } from 'playwright-core';

import { startPageServer } from '../serve.mjs';
import { launchBrowser, loadReferences, openGameAs, pageFolder, patience, screenTextLines, startServer, touchScreen,
  waitForAnnouncement, waitForPicture, waitForReading, waitForRow } from './support.mjs';

let server;
let browser;

before(async () => {
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const desktop = (width, height, deviceScaleFactor = 1) => ({ viewport: { width, height }, deviceScaleFactor });

const viewports = [
  ['small phone, portrait', touchScreen(360, 640)],
  ['small phone, landscape', touchScreen(640, 360)],
  ['phone, portrait', devices['Pixel 7']],
  ['phone, landscape', devices['Pixel 7 landscape']],
  ['tablet, portrait', devices['Galaxy Tab S4']],
  ['tablet, landscape', devices['Galaxy Tab S4 landscape']],
  ['laptop 1366 x 768', desktop(1366, 768)],
  ['laptop 1280 x 800, high density', desktop(1280, 800, 2)],
  ['1080p browser 1920 x 1000', desktop(1920, 1000)],
  ['desktop 2560 x 1440', desktop(2560, 1440)],
];

const keyNames = ['1', '2', '3', '4', '5', '6', '7', '8', '9', 'Space', 'Up', 'Down', 'Left', 'Right', 'Solution',
  'New puzzle', 'Quit'];

const box = (rect) => ({ x: rect.x, y: rect.y, width: rect.width, height: rect.height });

test('the canvas fits every viewport, 4:3 and as large as the space allows, with keys on touch screens', async (t) => {
  for (const [name, options] of viewports) {
    await t.test(name, async () => {
      const { page, context, problems } = await openGameAs(browser, server, options);
      try {
        await waitForRow(page, 30, 'Press Any Key...');
        const measure = () => page.evaluate(() => {
          const rect = (element) => element.getBoundingClientRect().toJSON();
          const canvas = document.getElementById('screen');
          return {
            canvas: rect(canvas), pixels: [canvas.width, canvas.height],
            header: rect(document.querySelector('header')), legend: rect(document.getElementById('legend')),
            keysShown: getComputedStyle(document.getElementById('keys')).display !== 'none',
            keys: [...document.querySelectorAll('#keys button')].map(rect),
            scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
            viewport: [innerWidth, innerHeight],
          };
        });
        // Drawn at the screen's own density: a picture by whole factors is the 640 x 480 frame
        // that the browser enlarges by whole device pixels, any other is drawn at its size, once
        // the program has drawn it at the layout the page has settled on.
        const density = options.deviceScaleFactor ?? 1;
        const drawnAtItsSize = ({ canvas, pixels }) => {
          if (pixels[0] === 640) {
            const factor = (canvas.width * density) / 640;
            return Math.abs(factor - Math.round(factor)) >= 0.01 && `640 x 480 enlarged ${factor} times`;
          }
          return !(Math.abs(pixels[0] - canvas.width * density) <= 1 && Math.abs(pixels[1] - canvas.height * density) <= 1) &&
            `${pixels} canvas pixels for ${canvas.width} x ${canvas.height} CSS px at ${density}`;
        };
        const measured = await waitForReading(page, measure, drawnAtItsSize);
        const { canvas, viewport: [width, height] } = measured;
        t.diagnostic(`${name} (${width} x ${height}): canvas ${canvas.width.toFixed(1)} x ${canvas.height.toFixed(1)} CSS px ` +
          `at (${canvas.x.toFixed(1)}, ${canvas.y.toFixed(1)}), ${measured.pixels[0]} x ${measured.pixels[1]} canvas pixels`);
        // Whole, inside the viewport, 4:3, and the page does not scroll.
        assert.ok(canvas.x >= 0 && canvas.y >= 0 && canvas.right <= width + 0.5 && canvas.bottom <= height + 0.5,
          `canvas ${JSON.stringify(box(canvas))} leaves the viewport ${width} x ${height}`);
        assert.ok(Math.abs(canvas.width * 3 - canvas.height * 4) <= 4, `canvas ${canvas.width} x ${canvas.height} is not 4:3`);
        assert.ok(measured.scroll[0] <= width && measured.scroll[1] <= height, `the page scrolls: ${measured.scroll}`);
        // At least four fifths of the picture that would fit beside the title line and the legend.
        const fit = Math.min(width, (height - measured.header.height - measured.legend.height) * 4 / 3);
        assert.ok(canvas.width >= 0.8 * fit, `canvas ${canvas.width} wide, ${fit.toFixed(1)} would fit`);

        const touchScreen = options.hasTouch === true;
        assert.equal(measured.keysShown, touchScreen);
        if (touchScreen) {
          for (const name of keyNames) {
            const button = page.getByRole('button', { name, exact: true });
            assert.equal(await button.count(), 1, `one button named "${name}"`);
            const rect = await button.boundingBox();
            assert.ok(rect.width >= 44 && rect.height >= 44, `"${name}" is ${rect.width} x ${rect.height}`);
            assert.ok(rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= width && rect.y + rect.height <= height,
              `"${name}" leaves the viewport`);
          }
          const portrait = height > width;
          for (const key of measured.keys) {
            if (portrait) assert.ok(key.top >= canvas.bottom - 0.5, 'the keys stand under the canvas in portrait');
            else assert.ok(key.left >= canvas.right - 0.5, 'the keys stand beside the canvas in landscape');
          }
        }
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

test('the on-screen keys can be switched on on a desktop, and whole pixels asked for', async () => {
  const { page, context } = await openGameAs(browser, server, desktop(1366, 768));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    assert.equal(await page.getByRole('button', { name: 'Quit', exact: true }).isVisible(), false);
    await page.getByLabel('On-screen keys').check();
    assert.equal(await page.getByRole('button', { name: 'Quit', exact: true }).isVisible(), true);
    // 1366 x 768 fills the height smoothly; with whole pixels only it is 640 x 480 again.
    const canvasSize = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return [canvas.width, canvas.height, Math.round(canvas.getBoundingClientRect().height)];
    });
    assert.ok((await canvasSize())[2] > 600);
    await page.getByLabel('Whole pixels only').check();
    // The program draws the picture anew at its next present.
    await page.waitForFunction(() => {
      const canvas = document.getElementById('screen');
      return Math.round(canvas.getBoundingClientRect().height) === 480 && canvas.width === 640 && canvas.height === 480;
    });
    assert.deepEqual(await canvasSize(), [640, 480, 480]);
  } finally {
    await context.close();
  }
});

test('with whole pixels only, a screen too small for 1x still shows the whole picture, scaled down', async () => {
  const { page, context } = await openGameAs(browser, server, touchScreen(360, 640, 1));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await page.getByLabel('Whole pixels only').check();
    const rect = await page.locator('#screen').boundingBox();
    assert.ok(rect.x >= 0 && rect.x + rect.width <= 360 && rect.width >= 0.8 * 360, JSON.stringify(rect));
    assert.ok(Math.abs(rect.width * 3 - rect.height * 4) <= 4);
  } finally {
    await context.close();
  }
});

test('the whole game by taps on a phone, from the title screen to Play again', async () => {
  const { page, context, problems } = await openGameAs(browser, server, devices['Pixel 7']);
  const tap = (name) => page.getByRole('button', { name, exact: true }).tap();
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    // Any key leaves the title screen; the board of noon appears with the cursor on row 1, column 2.
    await tap('1');
    await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
    await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
    await tap('5');
    await waitForRow(page, 7, '6 typed 5 2 hidden 3 = 23');
    await waitForAnnouncement(page, 'Row 1, column 2: typed 5');
    await tap('Right');
    await waitForAnnouncement(page, 'Row 1, column 4: hidden');
    await tap('Down');
    await waitForAnnouncement(page, 'Row 3, column 4: hidden');  // (2, 4) is given: the cursor passes it
    // The solution beside the board, until Space.
    await tap('Solution');
    await waitForRow(page, 31, 'Solution');
    await waitForRow(page, 32, '6 5 2 7 3 = 23');
    await waitForRow(page, 7, '6 typed 5 2 hidden 3 = 23');
    await tap('Space');
    await waitForRow(page, 31, '');
    await waitForRow(page, 7, '6 typed 5 2 hidden 3 = 23');
    // The second puzzle of noon.
    await tap('New puzzle');
    await waitForRow(page, 7, '6 hidden 5 hidden 2 = 28');
    await tap('Quit');
    await waitForRow(page, 4, 'The GLIMMET Crossnumber Puzzle');
    // A key ends the closing screen; the page offers another game.
    const again = page.getByRole('button', { name: 'Play again', exact: true });
    assert.equal(await again.isVisible(), false);
    await tap('Up');
    await again.waitFor({ state: 'visible' });
    assert.equal(await page.textContent('#status'), 'The game has ended.');
    // No tap scrolled or zoomed the page, nor took the focus from the game.
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
    await again.tap();
    await waitForRow(page, 30, 'Press Any Key...');
    await tap('Space');
    await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('every on-screen key leaves the title screen', async () => {
  const { page, context, problems } = await openGameAs(browser, server, devices['Pixel 7 landscape']);
  try {
    for (const name of keyNames) {
      // The page keeps the game the last key started: each key starts from a fresh one.
      await page.evaluate(() => localStorage.removeItem('crossnumber.game'));
      await page.reload();
      await waitForRow(page, 30, 'Press Any Key...');
      await page.getByRole('button', { name, exact: true }).tap();
      await page.waitForFunction(() => document.querySelectorAll('#screen-text p')[28].textContent.startsWith('P New Puzzle'))
        .catch(() => { throw new Error(`"${name}" did not leave the title screen`); });
    }
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// Waits until the service worker controls the page and has kept the page's files.
async function waitForOfflineCache(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  return page.evaluate(() => caches.keys());
}

test('after one visit the page starts again without a network', async () => {
  const references = loadReferences();
  const { page, context, problems } = await openGameAs(browser, server, desktop(1400, 1100));
  try {
    await waitForPicture(page, [references.frames['title-prompt-shown'], references.frames['title-prompt-hidden']]);
    const caches = await waitForOfflineCache(page);
    const version = fs.readFileSync(path.join(pageFolder, 'sw.js'), 'utf8').match(/const version = '([0-9a-f]+)'/)[1];
    assert.deepEqual(caches, [`crossnumber-${version}`]);
    await context.setOffline(true);
    await page.reload();
    assert.match(await waitForPicture(page, [references.frames['title-prompt-shown'], references.frames['title-prompt-hidden']]),
      /^title-prompt/);
    await waitForRow(page, 30, 'Press Any Key...');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// Links and loaders may add a query string to a file's name: offline, the kept file answers it.
test('offline, a kept file asked for with a query string is answered from the cache', async () => {
  const { page, context, problems } = await openGameAs(browser, server, desktop(1024, 768));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await waitForOfflineCache(page);
    await context.setOffline(true);
    const answers = await page.evaluate(() => Promise.all(['crossnumber.wasm', 'crossnumber.wasm?v=2', './',
      './?from=a-link', 'index.html?x=1&y=2'].map(async (name) => {
      try {
        const response = await fetch(name);
        return [response.status, (await response.arrayBuffer()).byteLength];
      } catch (error) {
        return [String(error), 0];
      }
    })));
    const [wasm, wasmAsked, pageItself, pageAsked, indexAsked] = answers;
    assert.equal(wasm[0], 200);
    assert.deepEqual(wasmAsked, wasm, 'crossnumber.wasm?v=2');
    assert.equal(pageItself[0], 200);
    assert.deepEqual(pageAsked, pageItself, './?from=a-link');
    assert.equal(indexAsked[0], 200, 'index.html?x=1&y=2');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a new build replaces the cache of the old one', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'crossnumber-build-'));
  fs.cpSync(pageFolder, folder, { recursive: true });
  const ownServer = await startPageServer(folder);
  const { page, context } = await openGameAs(browser, ownServer, desktop(1024, 768));
  try {
    const [first] = await waitForOfflineCache(page);
    // The next build: another version in the worker.
    const worker = path.join(folder, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const version = '[0-9a-f]+'/, "const version = 'next'"));
    fs.rmSync(worker + '.gz', { force: true });
    await page.reload();
    await page.waitForFunction(async () => (await caches.keys()).join() === 'crossnumber-next', null, { timeout: patience })
      .catch(async () => { throw new Error(`caches: ${await page.evaluate(() => caches.keys())}, first ${first}`); });
    await waitForRow(page, 30, 'Press Any Key...');
  } finally {
    await context.close();
    await ownServer.close();
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

test('a screen reader finds the board of noon as text, the canvas as an image with a label', async () => {
  const { page, context } = await openGameAs(browser, server, desktop(1366, 768));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await page.locator('#screen').press('x');
    await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
    const text = await page.locator('#screen-text').ariaSnapshot();
    for (const line of ['6 hidden 2 hidden 3 = 23', 'hidden 4 hidden 5 hidden = 25', '5 hidden 7 hidden 4 = 25',
      'hidden 2 hidden 3 hidden = 20', '9 hidden 8 hidden 6 = 32', 'Column totals: 29 21 23 23 29']) {
      // A line with a colon is quoted in the snapshot.
      const entry = line.includes(':') ? `- paragraph: "${line}"` : `- paragraph: ${line}`;
      assert.ok(text.includes(`${entry}\n`) || text.endsWith(entry), `"${line}" in\n${text}`);
    }
    assert.ok(!/[║═╔╗╚╝╦╩╬╠╣░]/.test(text), `no box drawing or shades in\n${text}`);
    const whole = await page.locator('body').ariaSnapshot();
    assert.match(whole, /- img "The game's screen; its text follows"/);
    assert.match(whole, /- region "Screen text"/);
    // The typed digit, politely.
    assert.equal(await page.getAttribute('#announcement', 'aria-live'), 'polite');
    await page.locator('#screen').press('7');
    await waitForAnnouncement(page, 'Row 1, column 2: typed 7');
  } finally {
    await context.close();
  }
});

// ------------------------------------------------------------------ the files and the server

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'accept-encoding': 'gzip, deflate, br' } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, status: response.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the page stays under 1 MB, is sent compressed with the right types, and is installable', async (t) => {
  const walk = (folder) => fs.readdirSync(path.join(pageFolder, folder), { withFileTypes: true })
    .flatMap((entry) => (entry.isDirectory() ? walk(path.join(folder, entry.name)) : [path.join(folder, entry.name)]));
  const files = walk('').filter((name) => !name.endsWith('.gz') && !name.endsWith('.br'));
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ico': 'image/x-icon' };
  let raw = 0;
  let sent = 0;
  for (const name of files) {
    const response = await get(server.url + name);
    assert.equal(response.status, 200, name);
    assert.equal(response.headers['content-type'].split(';')[0], types[path.extname(name)], name);
    const compressible = !name.endsWith('.png');
    assert.equal(response.headers['content-encoding'], compressible ? 'br' : undefined, name);
    raw += fs.statSync(path.join(pageFolder, name)).size;
    sent += response.body.length;
  }
  t.diagnostic(`the page: ${files.length} files, ${raw} bytes, ${sent} bytes sent compressed`);
  assert.ok(raw < 1_000_000, `${raw} bytes`);

  const manifest = JSON.parse(zlib.brotliDecompressSync((await get(server.url + 'manifest.webmanifest')).body).toString('utf8'));
  assert.equal(manifest.name, 'GLIMMET Crossnumber');
  assert.equal(manifest.display, 'standalone');
  assert.ok(manifest.short_name && manifest.background_color && manifest.theme_color);
  const pngSize = (name) => {
    const bytes = fs.readFileSync(path.join(pageFolder, name));
    return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
  };
  for (const icon of manifest.icons.filter((icon) => icon.type === 'image/png')) {
    assert.equal(pngSize(icon.src), icon.sizes, icon.src);
  }
  const sizes = (purpose) => manifest.icons.filter((icon) => icon.purpose.split(' ').includes(purpose)).map((icon) => icon.sizes);
  assert.ok(sizes('any').includes('192x192') && sizes('any').includes('512x512'));
  assert.ok(sizes('maskable').length > 0);
});
