// The page keeps a game in play: a reload or a reopened tab shows the screen the player left
// from its first frame, a shared link or today's puzzle keeps the game in progress one step
// back, Share, the Undo and Redo buttons, and the word when every total holds.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, loadReferences, openGame, patience, readText, screenTextLines, startServer, waitForPicture,
  waitForPictureMatching, waitForRow } from './support.mjs';

let server;
let browser;
let references;
let frames;

before(async () => {
  references = loadReferences();
  frames = references.frames;
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Records the first picture the program draws after each load, keyed as the references are.
function recordFirstFrame() {
  const draw = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    if (!window.firstFrameKey) {
      let hash = 0x811c9dc5;
      const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.byteLength / 4);
      for (let i = 0; i < words.length; ++i) hash = Math.imul(hash ^ words[i], 16777619) >>> 0;
      window.firstFrameKey = `${image.width}x${image.height}:${hash}`;
    }
    return draw.call(this, image, ...rest);
  };
}

const openPlay = (options = {}) => openGame(browser, server, { initScript: recordFirstFrame, ...options });
const notesText = (page) => page.locator('#notes').textContent();
const waitForNote = (page, pattern) => page.waitForFunction((source) => new RegExp(source).test(
  document.getElementById('notes').textContent), pattern.source, { polling: 100, timeout: patience }).catch(async () => {
  throw new Error(`the lines beside the picture never matched ${pattern}; they read "${await notesText(page)}"`);
});
const puzzleName = (page) => page.locator('#puzzle-name').getAttribute('title');
const puzzleId = async (page) => (await puzzleName(page)).replace(/^.* /, '');

// The first noon puzzle's open cells (row, column) and its Solution's digits there; a second
// answer whose totals hold as well moves one up and one down in two rows and two columns.
const solution = [[1, 2, '5'], [1, 4, '7'], [2, 1, '8'], [2, 3, '1'], [2, 5, '7'], [3, 2, '3'], [3, 4, '6'],
  [4, 1, '1'], [4, 3, '5'], [4, 5, '9'], [5, 2, '7'], [5, 4, '2']];
const otherAnswer = solution.map(([i, j, digit]) => {
  const change = { '1,2': 1, '1,4': -1, '3,2': -1, '3,4': 1 }[`${i},${j}`] ?? 0;
  return [i, j, String(Number(digit) + change)];
});

// A press on the open cell (i, j) moves the cursor there; then the digit is typed.
async function typeAt(page, i, j, digit) {
  const rect = await page.locator('#screen').boundingBox();
  const x = (8 * (2 + 4 * j) + 4) / 640;
  const y = (16 * (4 + 2 * i) + 8) / 480;
  await page.mouse.click(rect.x + x * rect.width, rect.y + y * rect.height);
  await page.keyboard.press(digit);
}

// From the title to the first noon puzzle's board with 6 and 7 typed, as the reference shows.
async function playToDigits(page) {
  await waitForRow(page, 30, 'Press Any Key...');
  await page.keyboard.press('Space');
  await waitForPicture(page, [frames.board]);
  await page.keyboard.press('6');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('7');
  await waitForPicture(page, [frames['board-6-7']]);
}

test('a reload shows the screen the player left from its first frame: pixels, screen text and id', async (t) => {
  const states = [
    ['digits typed', async () => {}, ['board-6-7']],
    ['the Solution view open', (page) => page.keyboard.press('?'), ['solution']],
    ['the closing screen', (page) => page.keyboard.press('q'), ['closing-cursor-on-2', 'closing-cursor-off-2']],
    ['after the end', async (page) => {
      await page.keyboard.press('q');
      await waitForPicture(page, [frames['closing-cursor-on-2'], frames['closing-cursor-off-2']]);
      await page.keyboard.press('x');
      await page.locator('#status', { hasText: 'The game has ended' }).waitFor();
    }, ['closing-cursor-off-2'], ['closing-cursor-on-2', 'closing-cursor-off-2'], async (page) => {
      // Ended as the player left it, not waiting for the closing screen's key again.
      await page.locator('#status', { hasText: 'The game has ended' }).waitFor();
      await page.locator('#again').waitFor({ state: 'visible' });
      assert.equal(await page.evaluate(() => document.body.classList.contains('closing')), false);
    }],
  ];
  // (After the end the first frame may show the closing screen's cursor in either phase.)
  for (const [name, reach, shown, firstShown = shown, afterReload] of states) {
    await t.test(name, async () => {
      const { page, context, problems } = await openPlay();
      try {
        await playToDigits(page);
        await reach(page);
        const expected = shown.map((frame) => frames[frame]);
        await waitForPicture(page, expected);
        const text = await screenTextLines(page);
        const id = await puzzleName(page);
        assert.match(id, /^Puzzle \S+$/);
        await page.reload();
        await waitForPicture(page, expected);
        const first = await page.evaluate(() => window.firstFrameKey);
        assert.ok(firstShown.map((frame) => frames[frame].key).includes(first), `${name}: the first frame was ${first}`);
        assert.deepEqual(await screenTextLines(page), text);
        assert.equal(await puzzleName(page), id);
        if (afterReload) await afterReload(page);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

test('after a reload the next P deals the puzzle it would have dealt; a closed and reopened tab comes back', async () => {
  const { page, context, problems } = await openPlay();
  try {
    await playToDigits(page);
    await page.reload();
    await waitForPicture(page, [frames['board-6-7']]);
    await page.keyboard.press('p');
    await waitForPicture(page, [frames['second-puzzle']]);
    const secondId = await puzzleName(page);
    await page.close();
    const reopened = await context.newPage();
    await reopened.goto(server.url);
    await waitForPicture(reopened, [frames['second-puzzle']]);
    assert.equal(await puzzleName(reopened), secondId);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('offline, a game played is kept and comes back on the next load', async () => {
  const { page, context, problems } = await openPlay();
  try {
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: patience });
    await context.setOffline(true);
    await playToDigits(page);
    await page.reload();
    await waitForPicture(page, [frames['board-6-7']]);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('a shared link, in this tab or a new one, deals its puzzle and keeps the game in progress one step back', async () => {
  // The second noon puzzle's id, from a game of its own.
  const other = await openPlay();
  let sharedId;
  try {
    await waitForRow(other.page, 30, 'Press Any Key...');
    await other.page.keyboard.press('Space');
    await waitForPicture(other.page, [frames.board]);
    await other.page.keyboard.press('p');
    await waitForPicture(other.page, [frames['second-puzzle']]);
    sharedId = await puzzleId(other.page);
  } finally {
    await other.context.close();
  }

  const { page, context, problems } = await openPlay();
  try {
    await playToDigits(page);
    for (const [how, open] of [
      ['in this tab', async () => {
        await page.evaluate((id) => { location.hash = id; }, sharedId);
        return page;
      }],
      ['in a new tab', async () => {
        const tab = await context.newPage();
        await tab.goto(server.url + '#' + sharedId.toLowerCase());
        return tab;
      }],
    ]) {
      const shared = await open();
      // The shared puzzle is the first after the title.
      await waitForRow(shared, 30, 'Press Any Key...');
      await shared.keyboard.press('Space');
      await waitForPicture(shared, [frames['second-puzzle']]);
      assert.equal(await puzzleId(shared), sharedId, how);
      await shared.getByRole('button', { name: 'Back to your game' }).click();
      await waitForPicture(shared, [frames['board-6-7']]);
      if (shared !== page) await shared.close();
    }
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('"Today\'s puzzle" and #daily deal the daily puzzle of the local date; Share gives its result by the clipboard', async () => {
  const { page, context, problems } = await openGame(browser, server, {
    initScript: () => { delete Navigator.prototype.share; },
  });
  try {
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
    await playToDigits(page);
    const today = await page.evaluate(() => {
      const now = new Date();
      const days = Math.round((Date.UTC(now.getFullYear(), now.getMonth(), now.getDate()) - Date.UTC(2027, 0, 1)) / 86_400_000);
      return { date: [now.getFullYear(), now.getMonth() + 1, now.getDate()].map((n) => String(n).padStart(2, '0')).join('-'),
        number: days + 1 };
    });
    await page.getByRole('link', { name: 'Today\'s puzzle' }).click();
    await waitForRow(page, 30, 'Press Any Key...');
    await page.keyboard.press('Space');
    await page.locator('#puzzle-name', { hasText: `Daily #${today.number}` }).waitFor();
    const dailyId = await puzzleId(page);
    await page.getByRole('button', { name: 'Share' }).click();
    await waitForNote(page, /The link is copied/);
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()),
      `GLIMMET Crossnumber · daily #${today.number} · not solved yet · solution not opened ${server.url}#daily-${today.date}`);
    await page.getByRole('button', { name: 'Back to your game' }).click();
    await waitForPicture(page, [frames['board-6-7']]);
    // #daily in the address deals the same puzzle; the game before it is one step back.
    await page.evaluate(() => { location.hash = 'daily'; });
    await waitForRow(page, 30, 'Press Any Key...');
    await page.keyboard.press('Space');
    await page.locator('#puzzle-name', { hasText: `Daily #${today.number}` }).waitFor();
    assert.equal(await puzzleId(page), dailyId);
    await page.getByRole('button', { name: 'Back to your game' }).click();
    await waitForPicture(page, [frames['board-6-7']]);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('Share shows the link to copy where neither a share sheet nor the clipboard works', async () => {
  const { page, context } = await openPlay({
    initScript: () => {
      delete Navigator.prototype.share;
      Object.defineProperty(Navigator.prototype, 'clipboard', { get: () => ({
        writeText: () => Promise.reject(new DOMException('refused', 'NotAllowedError')) }) });
    },
  });
  try {
    await playToDigits(page);
    const id = await puzzleId(page);
    await page.getByRole('button', { name: 'Share' }).click();
    await waitForNote(page, /^Copy this link:/);
    const link = page.getByRole('textbox', { name: 'Link to the puzzle' });
    assert.equal(await link.inputValue(), `${server.url}#${id}`);
    // Selected, for copying by hand.
    assert.equal(await page.evaluate(() => String(window.getSelection()) || (() => {
      const input = document.activeElement;
      return input.value.slice(input.selectionStart, input.selectionEnd);
    })()), `${server.url}#${id}`);
  } finally {
    await context.close();
  }
});

test('the Undo and Redo buttons (and Ctrl+Z, Ctrl+Y) take back and replay a digit and a new puzzle', async () => {
  const { page, context, problems } = await openPlay();
  try {
    // With the keys beside it, the picture by whole factors is 640 x 480, as the references.
    await page.getByLabel('On-screen keys').check();
    await page.getByLabel('Whole pixels only').check();
    await playToDigits(page);
    const undo = page.getByRole('button', { name: 'Undo', exact: true });
    const redo = page.getByRole('button', { name: 'Redo', exact: true });
    // The 7, then the move to its cell, taken back; both replayed.
    await undo.click();
    await waitForPictureMatching(page, (picture) => readText(picture, references.glyphs, 7, 19, 1)[0]?.code === 176,
      'the 7 taken back');
    await undo.click();
    await waitForPicture(page, [frames['board-6']]);
    await redo.click();
    await redo.click();
    await waitForPicture(page, [frames['board-6-7']]);
    // The keyboard's Ctrl+Z and Ctrl+Y do the same.
    await page.keyboard.press('Control+z');
    await waitForPictureMatching(page, (picture) => readText(picture, references.glyphs, 7, 19, 1)[0]?.code === 176,
      'the 7 taken back by Ctrl+Z');
    await page.keyboard.press('Control+y');
    await waitForPicture(page, [frames['board-6-7']]);
    await page.keyboard.press('p');
    await waitForPicture(page, [frames['second-puzzle']]);
    await undo.click();
    await waitForPicture(page, [frames['board-6-7']]);
    // The page keeps the game as the undo left it.
    await page.reload();
    await waitForPicture(page, [frames['board-6-7']]);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('the word when every total holds, even for an answer other than the Solution; none for a wrong grid or when switched off', async () => {
  const { page, context, problems } = await openPlay();
  const word = /^Every total holds: a right answer, even where it differs from the Solution$/;
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await page.keyboard.press('Space');
    await waitForPicture(page, [frames.board]);
    for (const [i, j, digit] of otherAnswer) await typeAt(page, i, j, digit);
    await waitForNote(page, word);
    // A wrong digit: the word goes.
    await typeAt(page, 1, 2, '9');
    await page.waitForFunction(() => document.getElementById('notes').textContent === '', null, { polling: 100 });
    await typeAt(page, 1, 2, '6');
    await waitForNote(page, word);
    await page.getByLabel('Say when right').uncheck();
    assert.equal(await notesText(page), '');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
