// The browser page in headless Chromium: real key presses, the page's clock held at noon, and
// the canvas compared pixel for pixel with the headless host's pictures of the same states.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canvasPicture, launchBrowser, loadReferences, openGame, pictureHash, readText, startServer, textOf,
  waitForPicture, waitForPictureMatching, waitForReading } from './support.mjs';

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

const lightGreen = '#55ff55';
const lightCyan = '#55ffff';
const yellow = '#ffff55';
const white = '#ffffff';

// The two puzzles dealt at 12:00:00, row by row.
const noonPuzzles = [
  ['65273', '84157', '53764', '12539', '97826'],
  ['67582', '82137', '45863', '26918', '14295'],
];
const rowTotals = (grid) => grid.map((row) => [...row].reduce((sum, d) => sum + Number(d), 0));
const columnTotals = (grid) => [0, 1, 2, 3, 4].map((j) => grid.reduce((sum, row) => sum + Number(row[j]), 0));

// What the board shows of a puzzle: the given cells' numbers (open cells as '.') and the totals.
function readBoard(picture) {
  const cells = [];
  for (let i = 1; i <= 5; ++i) {
    let row = '';
    for (let j = 1; j <= 5; ++j) {
      const [cell] = readText(picture, references.glyphs, 5 + 2 * i, 3 + 4 * j, 1);
      row += cell?.code === 176 ? '.' : cell?.character ?? '?';
    }
    cells.push(row);
  }
  const rows = [1, 2, 3, 4, 5].map((i) => textOf(readText(picture, references.glyphs, 5 + 2 * i, 29, 2)));
  const columns = [1, 2, 3, 4, 5].map((j) => textOf(readText(picture, references.glyphs, 17, 3 + 4 * j, 2)));
  return { cells, rows, columns };
}

const givenCells = (grid) => grid.map((row, i) => [...row].map((d, j) => ((i + j) % 2 === 0 ? d : '.')).join(''));

// The board's colour at a screen pixel, #rrggbb.
function colourAt(picture, x, y) {
  const i = (y * picture.width + x) * 4;
  return '#' + [0, 1, 2].map((k) => picture.rgba[i + k].toString(16).padStart(2, '0')).join('');
}

// The cursor's underline below the open cell (i, j): 9 pixels from x = 32j - 16 on screen row 114
// for the first row of the grid (the board area starts at row 56).
const underlineAt = (picture, x) => [0, 8].map((dx) => colourAt(picture, x + dx, 114));

test('a game at noon, from the title screen to the end of the program', async (t) => {
  const { page, context, problems } = await openGame(browser, server);
  try {
    await t.test('the title screen blinks its prompt while the page clock stands still', async () => {
      const clock = () => page.evaluate(() => [new Date().getHours(), new Date().getMinutes(), new Date().getSeconds()]);
      assert.deepEqual(await clock(), [12, 0, 0]);
      assert.equal(await waitForPicture(page, [frames['title-prompt-shown']]), 'title-prompt-shown');
      // The prompt may blink off again between the match and a second look: read it from a
      // picture that shows it.
      const prompt = await waitForPictureMatching(page, (shown) => {
        const cells = readText(shown, references.glyphs, 30, 50, 16);
        return textOf(cells) === 'Press Any Key...' ? cells : null;
      }, 'the prompt "Press Any Key..."');
      assert.ok(prompt.every((cell) => cell.character === ' ' || cell.colour === yellow));
      assert.equal(await waitForPicture(page, [frames['title-prompt-hidden']]), 'title-prompt-hidden');
      assert.equal(await waitForPicture(page, [frames['title-prompt-shown']]), 'title-prompt-shown');
      assert.deepEqual(await clock(), [12, 0, 0]);
    });

    await t.test('a key leaves it for the board of the first noon puzzle', async () => {
      await page.keyboard.press('Space');
      await waitForPicture(page, [frames.board]);
      const picture = await canvasPicture(page);
      const board = readBoard(picture);
      assert.deepEqual(board.cells, givenCells(noonPuzzles[0]));
      assert.deepEqual(board.rows, ['23', '25', '25', '20', '32']);
      assert.deepEqual(board.columns, ['29', '21', '23', '23', '29']);
      assert.deepEqual(rowTotals(noonPuzzles[0]).map(String), board.rows);
      assert.deepEqual(columnTotals(noonPuzzles[0]).map(String), board.columns);
      // The cursor starts under the first open cell, row 7, column 11.
      assert.deepEqual(underlineAt(picture, 80), [yellow, yellow]);
    });

    await t.test('typed digits land in the open cells in light green, the arrows move the cursor', async () => {
      await page.keyboard.press('6');
      await waitForPicture(page, [frames['board-6']]);
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('7');
      await waitForPicture(page, [frames['board-6-7']]);
      const picture = await canvasPicture(page);
      const [six] = readText(picture, references.glyphs, 7, 11, 1);
      const [seven] = readText(picture, references.glyphs, 7, 19, 1);
      assert.deepEqual([six.character, six.colour, seven.character, seven.colour], ['6', lightGreen, '7', lightGreen]);
      assert.deepEqual(underlineAt(picture, 144), [yellow, yellow]);
      assert.notEqual(underlineAt(picture, 80)[0], yellow);
    });

    await t.test('"?" shows the whole solution beside the board', async () => {
      await page.keyboard.press('?');
      await waitForPicture(page, [frames.solution]);
      const picture = await canvasPicture(page);
      for (let i = 1; i <= 5; ++i) {
        const row = readText(picture, references.glyphs, 5 + 2 * i, 36, 28);
        const digits = [0, 1, 2, 3, 4].map((j) => row[4 + 4 * j]);
        assert.equal(digits.map((cell) => cell.character).join(''), noonPuzzles[0][i - 1]);
        assert.ok(digits.every((cell) => cell.colour === lightCyan));
        assert.equal(textOf(row.slice(26, 28)), String(rowTotals(noonPuzzles[0])[i - 1]));
      }
      const totals = readText(picture, references.glyphs, 17, 40, 18);
      assert.deepEqual([0, 1, 2, 3, 4].map((j) => textOf(totals.slice(4 * j, 4 * j + 2))), ['29', '21', '23', '23', '29']);
    });

    await t.test('only Space closes the solution; the keys before it are lost', async () => {
      for (const key of ['q', 'p', '5', 'Space']) await page.keyboard.press(key);
      await waitForPicture(page, [frames['solution-closed']]);
    });

    await t.test('"P" deals the second noon puzzle', async () => {
      await page.keyboard.press('P');
      await waitForPicture(page, [frames['second-puzzle']]);
      const board = readBoard(await canvasPicture(page));
      assert.deepEqual(board.cells, givenCells(noonPuzzles[1]));
      assert.deepEqual(board.rows, rowTotals(noonPuzzles[1]).map(String));
      assert.deepEqual(board.columns, columnTotals(noonPuzzles[1]).map(String));
    });

    await t.test('the keypad moves the cursor, and types digits once NumLock is pressed', async () => {
      // The board switched the emulated NumLock off: keypad 6 and 2 are Right and Down.
      for (const key of ['Numpad6', '5', 'Numpad2', 'NumLock', 'Numpad3']) await page.keyboard.press(key);
      await waitForPicture(page, [frames['second-puzzle-keypad']]);
      const picture = await canvasPicture(page);
      assert.equal(readText(picture, references.glyphs, 7, 19, 1)[0].character, '5');
    });

    await t.test('"Q" ends on the closing screen, its cursor blinking in the canvas', async () => {
      await page.keyboard.press('Q');
      // The text mode's picture is drawn at the canvas's size in device pixels: twice 640 x 480 here.
      await waitForPicture(page, [frames['closing-cursor-on-2']]);
      await waitForPicture(page, [frames['closing-cursor-off-2']]);
      // Beside the picture, the page says how the closing screen ends.
      assert.equal(await page.locator('#status').textContent(), 'Tap or press any key to end the game.');
    });

    await t.test('a smaller window shows the closing screen at the smaller size', async () => {
      // By whole factors: 1x there, which a smooth fit would otherwise enlarge.
      await page.getByLabel('Whole pixels only').check();
      await page.setViewportSize({ width: 800, height: 700 });
      await waitForPicture(page, [frames['closing-cursor-on-1'], frames['closing-cursor-off-1']]);
      assert.equal(await page.locator('#screen').evaluate((canvas) => canvas.style.width), '640px');
    });

    await t.test('a key ends the program; the closing screen stays and the page says so', async () => {
      await page.keyboard.press('x');
      await page.locator('#status', { hasText: 'The game has ended' }).waitFor();
      await waitForPicture(page, [frames['closing-cursor-off-1']]);
      // Every picture the page shows over more than a blink: a length of time to watch, not a
      // wait for something. The cursor blinks no more.
      const shown = await page.evaluate(({ hashSource, watched }) => new Promise((resolve) => {
        const hash = new Function(`return ${hashSource}`)();
        const canvas = document.getElementById('screen');
        const keys = new Set();
        const start = performance.now();
        const look = () => {
          const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          keys.add(`${canvas.width}x${canvas.height}:${hash(new Uint32Array(data.buffer))}`);
          if (performance.now() - start < watched) requestAnimationFrame(look);
          else resolve([...keys]);
        };
        look();
      }), { hashSource: pictureHash.toString(), watched: 600 });
      assert.deepEqual(shown, [frames['closing-cursor-off-1'].key]);
    });

    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('the keys the game reads are kept from the browser, all others keep their meaning', async () => {
  // A window barely higher than the picture, shown by whole factors to compare it with the references.
  const { page, context, problems } = await openGame(browser, server, { width: 900, height: 600 });
  try {
    await page.getByLabel('Whole pixels only').check();
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    await page.keyboard.press('Space');
    await waitForPicture(page, [frames.board]);
    await page.evaluate(() => {
      window.seenKeys = [];
      document.addEventListener('keydown', (event) => window.seenKeys.push([event.key, event.defaultPrevented]));
    });
    const cases = [
      ['ArrowDown', true], ['Space', true], ['ArrowUp', true], ['Slash', true], ['Shift+Slash', true], ['4', true],
      ['x', false], ['Escape', false], ['Control+f', false], ['Alt+d', false], ['F11', false], ['PageDown', false],
    ];
    const scrolled = await page.evaluate(() => window.scrollY);  // the canvas, focused, was scrolled into view
    for (const [key] of cases) {
      await page.keyboard.press(key);
      // Neither the arrows nor Space scroll the page.
      if (key !== 'PageDown') assert.equal(await page.evaluate(() => window.scrollY), scrolled, key);
    }
    const seen = await page.evaluate(() => window.seenKeys.filter(([key]) => !['Shift', 'Control', 'Alt'].includes(key)));
    assert.deepEqual(seen.map(([, prevented]) => prevented), cases.map(([, prevented]) => prevented));
    // Page Down keeps its meaning (its default is not prevented, above), but the page fits the
    // window and has nothing to scroll.
    assert.equal(await page.evaluate(() => window.scrollY), 0);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('the canvas has the keyboard from the start, and a hint shows when it loses it', async () => {
  const { page, context } = await openGame(browser, server);
  try {
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    const canvasFocused = () => page.evaluate(() => document.activeElement === document.getElementById('screen'));
    const status = page.locator('#status');
    assert.ok(await canvasFocused());
    assert.equal(await status.textContent(), '');
    await page.keyboard.press('Tab');  // the game does not read Tab: the focus moves on
    assert.ok(!(await canvasFocused()));
    assert.match(await status.textContent(), /Click the game/);
    assert.ok(await status.isVisible());
    await page.locator('#screen').click();
    assert.ok(await canvasFocused());
    assert.equal(await status.textContent(), '');
    // The click is a press on the title screen too, which leaves it.
    await waitForPicture(page, [frames.board]);
    // Keys typed while the canvas has no focus go nowhere. The game takes keys in order: once
    // Right has moved the cursor on, a 6 typed before it would show in the first open cell.
    await page.locator('#legend').click();
    await page.keyboard.press('6');
    await page.locator('#screen').focus();
    await page.keyboard.press('ArrowRight');
    const picture = await waitForPictureMatching(page, (p) => underlineAt(p, 144)[0] === yellow && p,
      'the cursor moved by Right');
    assert.equal(readText(picture, references.glyphs, 7, 11, 1)[0].code, 176, 'the 6 typed without the focus was taken');
  } finally {
    await context.close();
  }
});

test('the lock state is taken from the first key after the page gains the keyboard again', async () => {
  const { page, context } = await openGame(browser, server);
  try {
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    await page.keyboard.press('Space');
    await waitForPicture(page, [frames.board]);
    // NumLock is off on the board: keypad 5 gives nothing, and Right moves the cursor on.
    await page.keyboard.press('Numpad5');
    await page.keyboard.press('ArrowRight');
    let picture = await waitForPictureMatching(page, (p) => underlineAt(p, 144)[0] === yellow && p);
    assert.equal(readText(picture, references.glyphs, 7, 11, 1)[0].code, 176);
    // Away and back, with NumLock switched on meanwhile: the next key brings the new state.
    await page.locator('#legend').click();
    await page.locator('#screen').click();
    await page.locator('#screen').evaluate((canvas) => canvas.dispatchEvent(new KeyboardEvent('keydown',
      { key: '5', code: 'Numpad5', location: 3, modifierNumLock: true, bubbles: true, cancelable: true })));
    picture = await waitForPictureMatching(page, (p) => {
      const [cell] = readText(p, references.glyphs, 7, 19, 1);
      return cell?.character === '5' && cell.colour === lightGreen && p;
    });
    assert.equal(readText(picture, references.glyphs, 7, 15, 1)[0].colour, white);  // a given cell, untouched
  } finally {
    await context.close();
  }
});

test('with whole pixels only, the picture is enlarged by the largest whole factor that fits the window', async () => {
  // 800 wide: the title line with its settings takes one line, and 1x fits under it.
  const { page, context } = await openGame(browser, server, { width: 800, height: 600 });
  try {
    await page.getByLabel('Whole pixels only').check();
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    for (const [width, height, scale] of [[800, 600, 1], [1400, 1100, 2], [1400, 900, 1], [2100, 1650, 3]]) {
      await page.setViewportSize({ width, height });
      // The page lays the canvas out again on the window's resize event.
      const expected = [`${640 * scale}px`, `${480 * scale}px`, 'pixelated', 640, 480];
      const size = await waitForReading(page, () => page.locator('#screen').evaluate((canvas) => [canvas.style.width,
        canvas.style.height, getComputedStyle(canvas).imageRendering, canvas.width, canvas.height]),
      (seen) => JSON.stringify(seen) !== JSON.stringify(expected) && `${width} x ${height}: ${JSON.stringify(seen)}`);
      assert.deepEqual(size, expected, `${width} x ${height}`);
    }
  } finally {
    await context.close();
  }
});

// Below 1x there is no whole factor: the picture shrinks to fit all the same, also where only
// one side of its place is too small for it.
test('with whole pixels only, a place too small on one side only shrinks the picture to fit it', async () => {
  const { page, context } = await openGame(browser, server, { width: 1000, height: 700 });
  try {
    await page.getByLabel('Whole pixels only').check();
    for (const [width, height] of [[1000, 420], [560, 1000], [1000, 700]]) {
      await page.setViewportSize({ width, height });
      // The page lays the canvas out again on the window's resize event. Waited for whole, not
      // only for a canvas that fits: the last size's place holds the picture at 1x, and the
      // smaller canvas of the size before it fits too.
      const layout = () => page.evaluate(() => {
        const canvas = document.getElementById('screen').getBoundingClientRect();
        const place = document.getElementById('place').getBoundingClientRect();
        return { canvas: canvas.toJSON(), place: place.toJSON(),
          inside: canvas.width > 0 && canvas.left >= place.left - 0.5 && canvas.right <= place.right + 0.5 &&
            canvas.top >= place.top - 0.5 && canvas.bottom <= place.bottom + 0.5 &&
            Math.abs(canvas.width * 3 - canvas.height * 4) <= 4 };
      });
      const wrong = ({ canvas, place, inside }) => {
        const roomForOne = place.width >= 640 && place.height >= 480;
        if (inside && (roomForOne ? canvas.width === 640 : canvas.width < 640)) return null;
        return `${width} x ${height}: the canvas ${JSON.stringify(canvas)} in its place ${JSON.stringify(place)}`;
      };
      const { canvas, place, inside } = await waitForReading(page, layout, wrong);
      assert.ok(inside, `${width} x ${height}: the canvas ${JSON.stringify(canvas)} in its place ${JSON.stringify(place)}`);
      // The place of the last size holds the picture at 1x: whole pixels again.
      if (place.width >= 640 && place.height >= 480) assert.equal(canvas.width, 640, `${width} x ${height}`);
      else assert.ok(canvas.width < 640, `${width} x ${height}`);
    }
  } finally {
    await context.close();
  }
});

test('the page downloads less than 1 MB', async (t) => {
  const { page, context } = await openGame(browser, server);
  try {
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    // As they went on the wire: the brotli copies' sizes, Chromium accepting brotli.
    const files = ['/index.html', '/crossnumber.js', '/crossnumber.wasm'];
    for (const file of files) assert.ok(server.sent.has(file), `${file} was not loaded`);
    const total = files.reduce((sum, file) => sum + server.sent.get(file), 0);
    t.diagnostic(files.map((file) => `${file} ${server.sent.get(file)} bytes`).join(', ') + `, total ${total} bytes`);
    assert.ok(total < 1_000_000, `${total} bytes`);
  } finally {
    await context.close();
  }
});
