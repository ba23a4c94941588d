// Playing by pointing: taps on a phone, clicks on a laptop, at several pixel ratios. A press on
// the picture acts where it lands: on the title and closing screens as a key, on an open cell of
// the board by moving the cursor there, in the Solution view as Space, elsewhere not at all.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { devices } from 'playwright-core';

import { canvasPicture, launchBrowser, openGameAs, startServer, touchScreen, waitForAnnouncement,
  waitForPictureMatching, waitForRow } from './support.mjs';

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

const mouse = (width, height, deviceScaleFactor) => ({ viewport: { width, height }, deviceScaleFactor });

const viewports = [
  ['phone by touch, 412 x 915 at 2.625', devices['Pixel 7']],
  ['phone by touch, 390 x 844 at 3', touchScreen(390, 844, 3)],
  ['laptop by mouse, 1366 x 768 at 1', mouse(1366, 768, 1)],
  ['laptop by mouse, 1280 x 800 at 2', mouse(1280, 800, 2)],
];

// The open cells by text row and column; the start cell (7, 11) last, so that every press moves
// the cursor. The grid's row and column are (row - 5) / 2 and (column - 3) / 4.
const openCells = [[7, 19], [9, 7], [9, 15], [9, 23], [11, 11], [11, 19], [13, 7], [13, 15], [13, 23], [15, 11],
  [15, 19], [7, 11]];
const middleOf = (row, column) => [8 * (column - 1) + 4, 16 * (row - 1) + 8];

// Presses the picture at its pixel (x, y): a tap on a touch screen, else a click.
async function press(page, hasTouch, [x, y]) {
  const rect = await page.locator('#screen').boundingBox();
  const at = [rect.x + ((x + 0.5) * rect.width) / 640, rect.y + ((y + 0.5) * rect.height) / 480];
  if (hasTouch) await page.touchscreen.tap(at[0], at[1]);
  else await page.mouse.click(at[0], at[1]);
}

// The canvas's colour at the middle of picture pixel (x, y), whatever its resolution.
function colourAt(picture, x, y) {
  const cx = Math.floor(((x + 0.5) * picture.width) / 640);
  const cy = Math.floor(((y + 0.5) * picture.height) / 480);
  const i = (cy * picture.width + cx) * 4;
  return [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
}
// Near the marker's yellow where a smooth scaling blends the one-pixel line with the black around it.
const yellowish = ([r, g, b]) => r >= 128 && g >= 128 && 2 * b < r;
const markerShown = (picture, [row, column]) => yellowish(colourAt(picture, 8 * column - 4, 16 * row + 2));

const samePicture = (a, b) => a.width === b.width && a.height === b.height && Buffer.from(a.rgba).equals(Buffer.from(b.rgba));

for (const [name, options] of viewports) {
  test(`the game by pointing: ${name}`, async () => {
    const hasTouch = options.hasTouch === true;
    // The whole picture, also where a phone would show the board's close-up (closeup.test.mjs).
    const { page, context, problems } = await openGameAs(browser, server, options,
      { initScript: () => localStorage.setItem('crossnumber.closeUp', 'off') });
    // A digit as the player types it: the on-screen key on a touch screen, the keyboard elsewhere.
    const type = (digit) => (hasTouch ? page.getByRole('button', { name: digit, exact: true }).tap()
      : page.keyboard.press(digit));
    try {
      await waitForRow(page, 30, 'Press Any Key...');
      await press(page, hasTouch, [320, 240]);
      await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
      await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');

      // Each open cell: the marker under it, and only there; a digit lands in it. The words
      // come with the screen they describe, its picture at the next frame.
      let typed;
      for (const [index, cell] of openCells.entries()) {
        const [row, column] = cell;
        const where = `Row ${(row - 5) / 2}, column ${(column - 3) / 4}`;
        await press(page, hasTouch, middleOf(row, column));
        await waitForAnnouncement(page, `${where}: hidden`);
        const markedOnlyHere = (p) => openCells.every((other) => markerShown(p, other) === (other === cell));
        const picture = await waitForPictureMatching(page, (p) => markedOnlyHere(p) && p, `the marker under (${cell}) only`)
          .catch(() => canvasPicture(page));
        for (const other of openCells) {
          assert.equal(markerShown(picture, other), other === cell,
            `after the press on (${cell}) the marker ${other === cell ? 'is not' : 'is also'} under (${other})`);
        }
        const digit = String((index % 9) + 1);
        await type(digit);
        await waitForAnnouncement(page, `${where}: typed ${digit}`);
        typed = await waitForPictureMatching(page, (p) => !samePicture(p, picture) && p, `the ${digit} in (${cell})`);
      }

      // Presses on given cells, totals, the rules box and the legend change nothing. The game
      // takes them in order with the keys: a 4 typed after them lands where the cursor stood,
      // and the 3 typed after it leaves the board as it was.
      const before = typed;
      const spokenBefore = await page.textContent('#screen-text');
      for (const point of [middleOf(7, 7), middleOf(11, 15), middleOf(7, 29), middleOf(17, 11), middleOf(22, 16),
        middleOf(29, 40), [600, 300]]) {
        await press(page, hasTouch, point);
      }
      await type('4');
      await waitForAnnouncement(page, 'Row 1, column 2: typed 4').catch((error) => {
        throw new Error(`a press off the open cells moved the cursor: ${error.message}`);
      });
      await waitForPictureMatching(page, (p) => !samePicture(p, before), 'the 4 in (7,11)');
      await type('3');
      await waitForAnnouncement(page, 'Row 1, column 2: typed 3');
      await waitForPictureMatching(page, (p) => samePicture(p, before), 'the board as it was before the presses')
        .catch(() => assert.fail('a press off the open cells changed the picture'));
      assert.equal(await page.textContent('#screen-text'), spokenBefore);

      // The Solution view closes with a press, as with Space; the board stays as it was.
      await (hasTouch ? page.getByRole('button', { name: 'Solution', exact: true }).tap() : page.keyboard.press('/'));
      await waitForRow(page, 31, 'Solution');
      await press(page, hasTouch, middleOf(9, 7));
      await waitForRow(page, 31, '');
      await waitForAnnouncement(page, 'Solution closed.\nRow 1, column 2: typed 3').catch((error) => {
        throw new Error(`the press that closed the view moved the cursor: ${error.message}`);
      });
      await waitForPictureMatching(page, (p) => markerShown(p, [7, 11]), 'the marker under (7, 11)')
        .catch(() => assert.fail('the press that closed the view moved the cursor'));

      // The closing screen ends with a press.
      await (hasTouch ? page.getByRole('button', { name: 'Quit', exact: true }).tap() : page.keyboard.press('q'));
      await waitForRow(page, 4, 'The GLIMMET Crossnumber Puzzle');
      const again = page.getByRole('button', { name: 'Play again', exact: true });
      assert.equal(await again.isVisible(), false);
      await press(page, hasTouch, [320, 240]);
      await again.waitFor({ state: 'visible' });
      assert.equal(await page.textContent('#status'), 'The game has ended.');
      // No tap scrolled or zoomed the page.
      assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale]), [0, 0, 1]);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

test('presses made while the program is busy wait in order with the keys', async () => {
  const { page, context, problems } = await openGameAs(browser, server, mouse(1366, 768, 1));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await page.keyboard.press('Space');
    await waitForRow(page, 7, '6 hidden 2 hidden 3 = 23');
    // All at once, before the program reads any: a press, a digit, a press, a digit.
    await page.evaluate(({ first, second }) => {
      const canvas = document.getElementById('screen');
      const rect = canvas.getBoundingClientRect();
      const at = ([x, y]) => ({ clientX: rect.x + ((x + 0.5) * rect.width) / 640,
        clientY: rect.y + ((y + 0.5) * rect.height) / 480 });
      const key = (k, code) => canvas.dispatchEvent(new KeyboardEvent('keydown', { key: k, code, bubbles: true }));
      const pointer = (p) => canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at(p), isPrimary: true, button: 0,
        bubbles: true, cancelable: true }));
      pointer(first);
      key('4', 'Digit4');
      pointer(second);
      key('8', 'Digit8');
    }, { first: middleOf(9, 7), second: middleOf(15, 19) });
    // The 4 in row 2, column 1 and the 8 in row 5, column 4, each where its press put the cursor.
    await page.waitForFunction(() => {
      const line = (row) => document.querySelectorAll('#screen-text p')[row - 1].textContent;
      return /^typed 4 /.test(line(9)) && /^\S+ \S+ \S+ typed 8 /.test(line(15));
    }).catch(async () => {
      throw new Error(`rows 9 and 15 read "${await page.locator('#screen-text p').nth(8).textContent()}" and ` +
        `"${await page.locator('#screen-text p').nth(14).textContent()}"`);
    });
    // The last thing said is the 8 where the second press put the cursor.
    await page.waitForFunction(() => [...document.querySelectorAll('#announcement p')].at(-1)?.textContent.trim() ===
      'Row 5, column 4: typed 8');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
