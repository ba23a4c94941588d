// The page on screens of every shape: the canvas drawn at the device's own pixels on very wide
// and very short screens, the picture inside a tiny window, touch targets of the settings, the
// full-screen button, and the page's files for browsers and installers.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { launchBrowser, openGameAs, pageFolder, patience, repo, startServer, waitForReading, waitForRow } from './support.mjs';

// Waits until the element's attribute has this value: the page sets it on an event that comes
// after the change it reports.
const waitForAttribute = async (locator, name, value) => locator.page().waitForFunction(
  ([element, n, v]) => element.getAttribute(n) === v, [await locator.elementHandle(), name, value])
  .catch(async () => { throw new Error(`${name} stayed "${await locator.getAttribute(name)}", not "${value}"`); });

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

const settle = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

const measureCanvas = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  return { rect: canvas.getBoundingClientRect().toJSON(), pixels: [canvas.width, canvas.height],
    viewport: [innerWidth, innerHeight] };
});

test('the canvas has at least the device pixels of the picture it shows, on wide and short screens', async (t) => {
  for (const [width, height, deviceScaleFactor] of [[3440, 1440, 1], [5120, 700, 1], [5120, 700, 2], [1920, 1000, 1.5]]) {
    await t.test(`${width} x ${height} at ${deviceScaleFactor}`, async () => {
      const { page, context, problems } = await openGameAs(browser, server,
        { viewport: { width, height }, deviceScaleFactor });
      try {
        await waitForRow(page, 30, 'Press Any Key...');
        // Whole factors give the 640 x 480 frame, enlarged by whole device pixels; any other
        // picture is drawn at its size in device pixels, once the program has drawn it at the
        // layout the page has now.
        const wrong = ({ rect, pixels }) => {
          const shown = [rect.width * deviceScaleFactor, rect.height * deviceScaleFactor];
          const factor = shown[0] / 640;
          if (pixels[0] === 640) {
            return Math.abs(factor - Math.round(factor)) >= 0.01 && `640 x 480 enlarged ${factor} times`;
          }
          return !(pixels[0] >= shown[0] - 1 && pixels[1] >= shown[1] - 1) &&
            `${pixels.join(' x ')} canvas pixels for ${shown.join(' x ')} device pixels`;
        };
        const { rect, pixels } = await waitForReading(page, () => measureCanvas(page), wrong);
        t.diagnostic(`canvas ${pixels.join(' x ')} shown at ${rect.width} x ${rect.height} CSS px`);
        assert.ok(rect.height >= 0.8 * (height - 120), `the picture is only ${rect.height} CSS px high`);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

test('in a tiny window the whole picture still shows, smaller than 1x', async () => {
  for (const [width, height] of [[200, 150], [240, 320], [320, 200]]) {
    const { page, context, problems } = await openGameAs(browser, server, { viewport: { width, height },
      deviceScaleFactor: 1 });
    try {
      await waitForRow(page, 30, 'Press Any Key...');
      // Laid out again as the page around it settles, until it fits.
      const wrong = ({ rect }) => {
        const where = `${width} x ${height}: canvas ${JSON.stringify(rect)}`;
        if (!(rect.x >= 0 && rect.y >= 0 && rect.right <= width + 0.5 && rect.bottom <= height + 0.5)) return where;
        if (rect.width < 0.6 * Math.min(width, (height * 4) / 3)) return `too small, ${where}`;
        return Math.abs(rect.width * 3 - rect.height * 4) > 4 && `not 4:3, ${where}`;
      };
      await waitForReading(page, () => measureCanvas(page), wrong);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  }
});

const phone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

test('the settings are touch targets of 44 x 44 CSS px, and every key word fits its button at 360 px', async () => {
  const { page, context } = await openGameAs(browser, server, phone);
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    for (const name of ['On-screen keys', 'Whole pixels only', 'Full screen']) {
      const target = name === 'Full screen' ? page.getByRole('button', { name, exact: true })
        : page.locator('#settings label', { hasText: name });
      const box = await target.boundingBox();
      assert.ok(box && box.width >= 44 && box.height >= 44, `"${name}" is ${box?.width} x ${box?.height}`);
    }
    // A tap on the label's words switches its box.
    const keysBox = page.locator('#show-keys');
    const before = await keysBox.isChecked();
    await page.locator('#settings label', { hasText: 'On-screen keys' }).tap();
    assert.equal(await keysBox.isChecked(), !before);
    await page.locator('#settings label', { hasText: 'On-screen keys' }).tap();
    const words = await page.evaluate(() => [...document.querySelectorAll('#keys button.word')]
      .map((button) => [button.textContent, button.scrollWidth, button.clientWidth]));
    assert.ok(words.length >= 4);
    for (const [word, needed, width] of words) assert.ok(needed <= width, `"${word}" needs ${needed} px of ${width}`);
  } finally {
    await context.close();
  }
});

test('the full-screen button makes the page full screen and back, the picture fitted to it; so does Alt+Enter', async (t) => {
  const { page, context, problems } = await openGameAs(browser, server, { viewport: { width: 1000, height: 700 },
    deviceScaleFactor: 1 });
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.tagName ?? null);
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    const button = page.getByRole('button', { name: 'Full screen', exact: true });
    assert.ok(await button.isVisible());
    assert.equal(await fullScreen(), null);
    await settle(page);
    const windowed = await measureCanvas(page);
    await button.click();
    await page.waitForFunction(() => document.fullscreenElement !== null);
    assert.equal(await fullScreen(), 'HTML');
    // Fitted to the page full screen, whole and 4:3. (Headless, the full screen keeps the
    // window's size.)
    await settle(page);
    const full = await measureCanvas(page);
    t.diagnostic(`windowed ${JSON.stringify(windowed.rect)}, full screen ${JSON.stringify(full.rect)}`);
    assert.ok(full.rect.right <= full.viewport[0] + 0.5 && full.rect.bottom <= full.viewport[1] + 0.5);
    assert.ok(Math.abs(full.rect.width * 3 - full.rect.height * 4) <= 4);
    await waitForAttribute(button, 'aria-pressed', 'true');
    // The game keeps the keyboard: the page gives it back once the request is done.
    await page.waitForFunction(() => document.activeElement?.id === 'screen', null, { timeout: patience })
      .catch(async () => {
        throw new Error(`the keyboard stayed with "${await page.evaluate(() => document.activeElement?.id)}"`);
      });
    await button.click();
    await page.waitForFunction(() => document.fullscreenElement === null);
    await waitForAttribute(button, 'aria-pressed', 'false');
    await page.locator('#screen').press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.locator('#screen').press('Alt+Enter');
    await page.waitForFunction(() => document.fullscreenElement === null);
    // Alt+Enter gave the game no key. Any key leaves the title screen, and the game takes keys
    // in order: Right leaves it, and the 5 after it lands in the first open cell. Had Alt+Enter
    // left the title, Right would have moved the cursor on before the 5.
    await page.locator('#screen').press('ArrowRight');
    await page.locator('#screen').press('5');
    await waitForRow(page, 7, '6 typed 5 2 hidden 3 = 23');
    assert.match(await page.textContent('#legend'), /F11 or Alt\+Enter full screen/);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('where the browser has no full screen, the button is not shown', async () => {
  const { page, context } = await openGameAs(browser, server, { viewport: { width: 800, height: 600 } }, {
    initScript: () => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }),
  });
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    assert.equal(await page.getByRole('button', { name: 'Full screen' }).isVisible(), false);
  } finally {
    await context.close();
  }
});

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ headers: response.headers, status: response.statusCode, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('the page has /favicon.ico, a manifest with an id that opens full screen, and words for a browser without scripts', async () => {
  const icon = await get(new URL('/favicon.ico', server.url));
  assert.equal(icon.status, 200);
  assert.equal(icon.headers['content-type'], 'image/x-icon');
  // An icon file of one 32 x 32 picture, a PNG.
  assert.deepEqual([...icon.body.subarray(0, 8)], [0, 0, 1, 0, 1, 0, 32, 32]);
  assert.equal(icon.body.readUInt32LE(18), 22);
  assert.equal(icon.body.toString('latin1', 23, 26), 'PNG');

  const manifest = JSON.parse((await get(new URL('/manifest.webmanifest', server.url))).body.toString());
  assert.equal(typeof manifest.id, 'string');
  assert.ok(manifest.display_override.includes('fullscreen'));
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display));

  const context = await browser.newContext({ javaScriptEnabled: false });
  try {
    const page = await context.newPage();
    await page.goto(server.url);
    assert.match(await page.locator('noscript p, body > p').first().innerText(), /JavaScript/);
  } finally {
    await context.close();
  }
});

test('the server listens on the address it is given, loopback unless told', async () => {
  const serveOn = (...address) => new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [path.join(repo, 'web/serve.mjs'), pageFolder, '0', ...address]);
    child.stdout.on('data', (data) => {
      const url = /on (http:\/\/\S+\/)/.exec(String(data))?.[1];
      if (url) resolve({ url, stop: () => child.kill() });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`serve.mjs ended with ${code}`)));
  });
  for (const [address, expected] of [[[], '127.0.0.1'], [['127.0.0.2'], '127.0.0.2']]) {
    const served = await serveOn(...address);
    try {
      assert.equal(new URL(served.url).hostname, expected);
      assert.equal((await get(served.url)).status, 200);
    } finally {
      served.stop();
    }
  }
});
