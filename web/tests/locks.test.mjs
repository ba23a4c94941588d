// The browser host's lock rule across focus changes, and its idle waiting: the page in headless
// Chromium, its key events made with the lock state a desktop would report.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canvasPicture, launchBrowser, openGame, patience, startServer, waitForPictureMatching } from './support.mjs';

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

const white = '#ffffff';
const lightGrey = '#aaaaaa';
const lightGreen = '#55ff55';
const yellow = '#ffff55';

// Counts the page's timers from its first script on, and keeps the timeouts not yet run or
// cleared (an interval counts as pending until cleared).
function countTimers() {
  window.timersStarted = 0;
  const pending = new Set();
  window.pendingTimers = () => pending.size;
  const setTimer = (original, once) => (callback, ...rest) => {
    window.timersStarted += 1;
    const id = original((...args) => {
      if (once) pending.delete(id);
      if (typeof callback === 'function') callback(...args);
    }, ...rest);
    pending.add(id);
    return id;
  };
  const clearTimer = (original) => (id) => {
    pending.delete(id);
    original(id);
  };
  window.setTimeout = setTimer(window.setTimeout.bind(window), true);
  window.setInterval = setTimer(window.setInterval.bind(window), false);
  window.clearTimeout = clearTimer(window.clearTimeout.bind(window));
  window.clearInterval = clearTimer(window.clearInterval.bind(window));
}

const openPage = () => openGame(browser, server, { initScript: countTimers });

// The colour of a pixel of the 640 x 480 picture, #rrggbb, whatever size the canvas has.
function colourAt(picture, x, y) {
  const scale = picture.width / 640;
  const px = Math.floor((x + 0.5) * scale);
  const py = Math.floor((y + 0.5) * scale);
  const i = (py * picture.width + px) * 4;
  return '#' + [0, 1, 2].map((k) => picture.rgba[i + k].toString(16).padStart(2, '0')).join('');
}

// The text cell (row, column) from 1 holds some light green: a digit typed into it.
function digitIn(picture, row, column) {
  for (let y = 16 * (row - 1); y < 16 * row; ++y) {
    for (let x = 8 * (column - 1); x < 8 * column; ++x) if (colourAt(picture, x, y) === lightGreen) return true;
  }
  return false;
}

// The cell above the board's yellow underline: grid rows are text rows 7, 9, ... 15, the
// underline two pixel lines below a cell.
function cursorIn(picture) {
  for (let row = 7; row <= 15; row += 2) {
    const y = 16 * (row - 1) + 18;
    for (let x = 0; x < 640; x += 8) {
      if (colourAt(picture, x, y) === yellow && colourAt(picture, x + 8, y) === yellow) {
        return { row, column: x / 8 + 1 };
      }
    }
  }
  return null;
}

// A key event as the desktop reports it: its place, its character, and the lock state then.
function press(page, { key, code, numLock, location = 0 }) {
  return page.locator('#screen').evaluate((canvas, init) => {
    for (const type of ['keydown', 'keyup']) {
      canvas.dispatchEvent(new KeyboardEvent(type, { ...init, bubbles: true, cancelable: true }));
    }
  }, { key, code, location, modifierNumLock: numLock });
}

const keypad6 = (numLock) => ({ key: numLock ? '6' : 'ArrowRight', code: 'Numpad6', location: 3, numLock });

// Away to another part of the page and back, as a switch of windows looks to the page.
async function focusAwayAndBack(page) {
  await page.locator('#screen').evaluate((canvas) => canvas.blur());
  await page.locator('#screen').evaluate((canvas) => canvas.focus());
}

async function openBoard(page, numLock) {
  await waitForPictureMatching(page, (p) => colourAt(p, 0, 240) === white, 'the title screen');
  await press(page, { key: ' ', code: 'Space', numLock });
  await waitForPictureMatching(page, (p) => colourAt(p, 600, 300) === lightGrey && cursorIn(p), 'the board');
}

test('the board keeps NumLock off across focus changes; a change made elsewhere carries over', async () => {
  const { page, context, problems } = await openPage();
  try {
    // The desktop's NumLock is on at the first key; the board switches the program's off.
    await openBoard(page, true);
    const start = cursorIn(await canvasPicture(page));
    await press(page, keypad6(true));
    const moved = await waitForPictureMatching(page, (p) => {
      const at = cursorIn(p);
      return at && (at.row !== start.row || at.column !== start.column) && at;
    }, 'the cursor moved by keypad 6');
    assert.ok(!digitIn(await canvasPicture(page), start.row, start.column), 'keypad 6 typed a digit');

    // Away and back, the desktop's NumLock still on: keypad 6 still moves the cursor.
    for (let round = 1; round <= 2; ++round) {
      const before = cursorIn(await canvasPicture(page));
      await focusAwayAndBack(page);
      await press(page, keypad6(true));
      await waitForPictureMatching(page, (p) => {
        const at = cursorIn(p);
        return at && (at.row !== before.row || at.column !== before.column);
      }, `the cursor moved by keypad 6 after focus round trip ${round}`);
      assert.ok(!digitIn(await canvasPicture(page), before.row, before.column), 'keypad 6 typed a digit');
    }
    assert.ok(moved);

    // NumLock switched off elsewhere: the change carries over, and keypad 6 types "6".
    const here = cursorIn(await canvasPicture(page));
    await focusAwayAndBack(page);
    await press(page, keypad6(false));
    await waitForPictureMatching(page, (p) => digitIn(p, here.row, here.column),
      'the 6 typed after NumLock changed elsewhere');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// A key held down while the canvas loses the keyboard is let go: the browser's repeats of it
// once the canvas has the keyboard again move nothing. A digit typed after them lands where
// the cursor stood.
test('a key held when the canvas loses the keyboard does not repeat when it comes back', async () => {
  const { page, context, problems } = await openPage();
  const key = (type, init) => page.locator('#screen').evaluate((canvas, [t, i]) => {
    canvas.dispatchEvent(new KeyboardEvent(t, { ...i, bubbles: true, cancelable: true }));
  }, [type, init]);
  try {
    await openBoard(page, false);
    const start = cursorIn(await canvasPicture(page));
    await key('keydown', { key: 'ArrowRight', code: 'ArrowRight' });
    const moved = await waitForPictureMatching(page, (p) => {
      const at = cursorIn(p);
      return at && (at.row !== start.row || at.column !== start.column) && at;
    }, 'the cursor moved by Right');
    await focusAwayAndBack(page);
    for (let i = 0; i < 3; ++i) await key('keydown', { key: 'ArrowRight', code: 'ArrowRight', repeat: true });
    await key('keyup', { key: 'ArrowRight', code: 'ArrowRight' });
    await press(page, { key: '5', code: 'Digit5' });
    await waitForPictureMatching(page, (p) => digitIn(p, moved.row, moved.column),
      `the 5 in (${moved.row}, ${moved.column}), where the cursor stood when the keyboard went`);
    assert.deepEqual(cursorIn(await canvasPicture(page)), moved);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('no timer runs while the board waits, and a key still reaches the screen', async () => {
  const { page, context, problems } = await openPage();
  try {
    await openBoard(page, false);
    // Once the last frame has gone out the program sleeps with no timer of its own, until a key.
    await page.waitForFunction(() => window.pendingTimers() === 0, null, { timeout: patience }).catch(async () => {
      throw new Error(`${await page.evaluate(() => window.pendingTimers())} timers still pending on an idle board`);
    });
    const startedBefore = await page.evaluate(() => window.timersStarted);
    // Counted over a second and a half: a length of time to watch, not a wait for something.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const started = (await page.evaluate(() => window.timersStarted)) - startedBefore;
    assert.equal(started, 0, `${started} timers started in 1.5 s of an idle board`);
    const before = cursorIn(await canvasPicture(page));
    await press(page, { key: 'ArrowRight', code: 'ArrowRight' });
    await waitForPictureMatching(page, (p) => {
      const at = cursorIn(p);
      return at && (at.row !== before.row || at.column !== before.column);
    }, 'the cursor moved by Right');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
