// The board's close-up on small screens: where the whole picture would show an open cell smaller
// than a finger (44 CSS px), the board in play shows the part of the picture that holds the grid,
// its totals and the cursor, enlarged; a tap lands on the cell under the finger; the title, the
// Solution view, the closing screen and the end show the whole picture. Also the canvas on a
// 1 x 1 viewport and back.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { canvasPicture, launchBrowser, openGameAs, patience, startServer, touchScreen, waitForAnnouncement,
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


// An open cell's box runs between the middles of the frame lines around it, four text columns
// (32 pixels) apart across and two text rows (32 pixels) down: 32 x 32 picture pixels.
const openCellSide = 32;
const fingerSide = 44;

// The open cells by text row and column; the start cell (7, 11) last, so that every tap moves
// the cursor.
const openCells = [[7, 19], [9, 7], [9, 15], [9, 23], [11, 11], [11, 19], [13, 7], [13, 15], [13, 23], [15, 11],
  [15, 19], [7, 11]];
const middleOf = (row, column) => [8 * (column - 1) + 4, 16 * (row - 1) + 8];
const whole = { left: 0, top: 0, width: 640, height: 480 };

// The part of the picture the canvas shows, as the page says it, and the canvas's place.
const shown = (page) => page.evaluate(() => {
  const canvas = document.getElementById('screen');
  const [left, top, width, height] = (canvas.dataset.region ?? '0 0 640 480').split(' ').map(Number);
  const rect = canvas.getBoundingClientRect();
  return { region: { left, top, width, height }, rect: { x: rect.x, y: rect.y, width: rect.width, height: rect.height } };
});

// Waits until the canvas shows the whole picture, or not.
const waitForWhole = (page, wanted) => page.waitForFunction((wanted) => {
  const region = document.getElementById('screen').dataset.region ?? '0 0 640 480';
  return (region === '0 0 640 480') === wanted;
}, wanted, { timeout: patience });

// A tap on picture pixel (x, y) where the canvas shows it.
async function tapAt(page, [x, y]) {
  const { region, rect } = await shown(page);
  assert.ok(x >= region.left && x < region.left + region.width && y >= region.top && y < region.top + region.height,
    `(${x}, ${y}) is not shown in ${JSON.stringify(region)}`);
  await page.touchscreen.tap(rect.x + ((x + 0.5 - region.left) * rect.width) / region.width,
    rect.y + ((y + 0.5 - region.top) * rect.height) / region.height);
}

// The canvas's colour at the middle of picture pixel (x, y), whatever part of the picture it shows.
function colourAt(picture, region, x, y) {
  const cx = Math.floor(((x + 0.5 - region.left) * picture.width) / region.width);
  const cy = Math.floor(((y + 0.5 - region.top) * picture.height) / region.height);
  const i = (cy * picture.width + cx) * 4;
  return [picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]];
}
// Near the marker's yellow where a smooth scaling blends the one-pixel line with the black around it.
const yellowish = ([r, g, b]) => r >= 128 && g >= 128 && 2 * b < r;
const markerShown = (picture, region, [row, column]) => yellowish(colourAt(picture, region, 8 * column - 4, 16 * row + 2));
// The header band across the top of the picture is white; no close-up of the board holds it.
const headerBandShown = async (page) => {
  const { region } = await shown(page);
  const picture = await canvasPicture(page);
  return region.top === 0 && colourAt(picture, region, 320, 20).every((c) => c === 255);
};

const placeOf = (page) => page.evaluate(() => document.getElementById('place').getBoundingClientRect().toJSON());

for (const [name, options] of [
  ['360 x 640 portrait', touchScreen(360, 640, 3)],
  ['360 x 640 landscape', touchScreen(640, 360, 3)],
  ['412 x 915 portrait', touchScreen(412, 915, 2.625)],
  ['412 x 915 landscape', touchScreen(915, 412, 2.625)],
]) {
  test(`the board's close-up on a phone, ${name}`, async (t) => {
    const { page, context, problems } = await openGameAs(browser, server, options);
    const tapKey = (key) => page.getByRole('button', { name: key, exact: true }).tap();
    try {
      await waitForRow(page, 30, 'Press Any Key...');
      let view = await shown(page);
      assert.deepEqual(view.region, whole, 'the title screen shows the whole picture');
      const wholeCell = (view.rect.width / 640) * openCellSide;
      await tapAt(page, [320, 240]);
      await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
      await waitForWhole(page, false);

      // The close-up: the grid, its totals and the cursor, an open cell at least a finger wide.
      view = await shown(page);
      const { region, rect } = view;
      const cell = Math.min((rect.width / region.width) * openCellSide, (rect.height / region.height) * openCellSide);
      t.diagnostic(`${name}: an open cell ${wholeCell.toFixed(1)} CSS px in the whole picture, ` +
        `${cell.toFixed(1)} CSS px in the close-up of ${JSON.stringify(region)} shown ${rect.width.toFixed(1)} x ` +
        `${rect.height.toFixed(1)} CSS px`);
      assert.ok(wholeCell < fingerSide, `the whole picture's cells are ${wholeCell} CSS px already`);
      assert.ok(cell >= fingerSide, `an open cell of the close-up is ${cell.toFixed(1)} CSS px`);
      // The grid's frame (text rows 6 to 16, columns 5 to 25), the row totals (columns 29 and 30)
      // and the column totals (row 17) are inside it; the rules box (from text row 19) is not.
      assert.ok(region.left <= 32 && region.top <= 80 && region.left + region.width >= 240 &&
        region.top + region.height >= 272, JSON.stringify(region));
      assert.ok(region.top + region.height <= 288, `the close-up reaches the rules box: ${JSON.stringify(region)}`);
      assert.ok(Math.abs(rect.width / rect.height - region.width / region.height) < 0.02, 'not the region\'s shape');

      // A tap on each open cell puts the marker there, and only there.
      for (const [row, column] of openCells) {
        await tapAt(page, middleOf(row, column));
        await waitForAnnouncement(page, `Row ${(row - 5) / 2}, column ${(column - 3) / 4}: hidden`);
        // The words come with the screen they describe; its picture goes out at the next frame.
        const markedOnlyHere = (p) => openCells.every((other) =>
          markerShown(p, region, other) === (other[0] === row && other[1] === column));
        const picture = await waitForPictureMatching(page, (p) => markedOnlyHere(p) && p,
          `the marker under (${row}, ${column}) only`).catch(() => canvasPicture(page));
        for (const other of openCells) {
          assert.equal(markerShown(picture, region, other), other[0] === row && other[1] === column,
            `after the tap on (${row}, ${column}) the marker ${other[0] === row && other[1] === column ? 'is not' : 'is also'} under (${other})`);
        }
      }

      // The Solution view shows the whole picture; closing it returns to the close-up.
      const place = await placeOf(page);
      await tapKey('Solution');
      await waitForRow(page, 31, 'Solution');
      await waitForWhole(page, true);
      assert.ok(await headerBandShown(page), 'the Solution view does not show the whole picture');
      await tapKey('Space');
      await waitForRow(page, 31, '');
      await waitForWhole(page, false);
      assert.deepEqual((await shown(page)).region, region);
      assert.ok(markerShown(await canvasPicture(page), region, [7, 11]), 'the marker left (7, 11)');

      // The closing screen and the end show the whole picture; the line under the game and
      // Play again take the legend's place, so the picture's place stays.
      await tapKey('Quit');
      await waitForRow(page, 4, 'The GLIMMET Crossnumber Puzzle');
      await waitForWhole(page, true);
      await page.locator('#status', { hasText: 'Tap or press any key' }).waitFor();
      view = await shown(page);
      assert.ok(Math.abs(view.rect.width * 3 - view.rect.height * 4) <= 4, 'the closing screen is not the 4:3 picture');
      assert.deepEqual(await placeOf(page), place);
      await tapAt(page, [320, 240]);
      await page.getByRole('button', { name: 'Play again', exact: true }).waitFor({ state: 'visible' });
      assert.deepEqual((await shown(page)).region, whole);
      assert.deepEqual(await placeOf(page), place);
      assert.deepEqual(problems, []);
    } finally {
      await context.close();
    }
  });
}

test('the close-up is a setting, remembered, on with a touch screen, and off where the cells are large enough', async () => {
  const { page, context, problems } = await openGameAs(browser, server, touchScreen(412, 915, 2.625));
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await tapAt(page, [320, 240]);
    await waitForWhole(page, false);
    const setting = page.getByLabel('Close-up');
    assert.ok(await setting.isChecked());
    // A touch screen's page names no F11 or Alt+Enter.
    assert.equal(await page.locator('#full-screen-keys').isVisible(), false);
    await setting.tap();
    await waitForWhole(page, true);
    assert.equal(await page.evaluate(() => localStorage.getItem('crossnumber.closeUp')), 'off');
    // Taps still land where the finger is, on the whole picture.
    await tapAt(page, middleOf(9, 7));
    await waitForAnnouncement(page, 'Row 2, column 1: hidden');
    await setting.tap();
    await waitForWhole(page, false);
    await tapAt(page, middleOf(15, 19));
    await waitForAnnouncement(page, 'Row 5, column 4: hidden');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
  // Without a touch screen it starts off; on, a laptop's picture has cells large enough: no close-up.
  const laptop = await openGameAs(browser, server, { viewport: { width: 1366, height: 768 }, deviceScaleFactor: 1 });
  try {
    await waitForRow(laptop.page, 30, 'Press Any Key...');
    const setting = laptop.page.getByLabel('Close-up');
    assert.equal(await setting.isChecked(), false);
    assert.ok(await laptop.page.locator('#full-screen-keys').isVisible());
    await setting.check();
    await laptop.page.locator('#screen').focus();
    await laptop.page.keyboard.press('Space');
    await waitForRow(laptop.page, 7, '6 hidden 2 hidden 3 = 23');
    await laptop.page.keyboard.press('ArrowRight');
    await waitForAnnouncement(laptop.page, 'Row 1, column 4: hidden');
    assert.deepEqual((await shown(laptop.page)).region, whole);
    assert.ok(await headerBandShown(laptop.page));
    // In a small window the cells shrink below a finger's width: the close-up.
    await laptop.page.setViewportSize({ width: 700, height: 500 });
    await waitForWhole(laptop.page, false);
  } finally {
    await laptop.context.close();
  }
});

test('the canvas shrinks to a 1 x 1 viewport and grows back', async (t) => {
  for (const [name, options] of [['a desktop', { viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 }],
    ['a phone with its keys', touchScreen(412, 915, 2.625)]]) {
    await t.test(name, async () => {
      const { page, context, problems } = await openGameAs(browser, server, options);
      try {
        await waitForRow(page, 30, 'Press Any Key...');
        const before = (await shown(page)).rect;
        assert.ok(before.width > 100, JSON.stringify(before));
        await page.setViewportSize({ width: 1, height: 1 });
        await page.waitForFunction(() => {
          const rect = document.getElementById('screen').getBoundingClientRect();
          return rect.width <= 1 && rect.height <= 1 && rect.x >= 0 && rect.y >= 0 && rect.right <= 1 && rect.bottom <= 1;
        }, null, { timeout: patience }).catch(async () => {
          throw new Error(`on a 1 x 1 viewport the canvas is ${JSON.stringify((await shown(page)).rect)}`);
        });
        await page.setViewportSize(options.viewport);
        await page.waitForFunction((before) => {
          const rect = document.getElementById('screen').getBoundingClientRect();
          return Math.abs(rect.width - before.width) < 0.5 && Math.abs(rect.height - before.height) < 0.5 &&
            Math.abs(rect.x - before.x) < 0.5 && Math.abs(rect.y - before.y) < 0.5;
        }, before, { timeout: patience }).catch(async () => {
          throw new Error(`back at its size the canvas is ${JSON.stringify((await shown(page)).rect)}, was ${JSON.stringify(before)}`);
        });
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});
