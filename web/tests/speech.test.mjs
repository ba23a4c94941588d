// What a screen reader finds as the game goes from screen to screen: the whole of the page's
// copy of the screen's text, and what the polite live region says, after every change a player
// sees. And each on-screen key by its own effect, read the same way.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { devices } from 'playwright-core';

import { announcementText, launchBrowser, openGame, openGameAs, patience, screenTextLines, startServer, waitForAnnouncement,
  waitForRow } from './support.mjs';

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

// The title screen's texts.
const titleLines = ['3: Vantrelo', '12: GLIMMET Crossnumber', '13: A Puzzle of Sums!',
  '15: Work out the hidden numbers from the totals', '30: Press Any Key...'];

// The rules box and the key legend of every board.
const boardFooter = ['20: Hidden numbers are 1 to 9.', '21: There are no Zeros.', '22: Each number appears ONCE',
  '23: in its respective row and', '24: column.', '25: Totals are on the right and', '26: underneath.',
  '29: P New Puzzle / Or ? Solution ←↑↓→ Cursor Spacebar To Blank Q To Quit'];

// The first puzzle of noon, with a 7 typed into row 1, column 2.
const noonBoard = ['7: 6 typed 7 2 hidden 3 = 23', '9: hidden 4 hidden 5 hidden = 25', '11: 5 hidden 7 hidden 4 = 25',
  '13: hidden 2 hidden 3 hidden = 20', '15: 9 hidden 8 hidden 6 = 32', '17: Column totals: 29 21 23 23 29',
  ...boardFooter];

// Its solution, the lines that follow the player's rows while the Solution view shows.
const noonSolution = ['Solution', '6 5 2 7 3 = 23', '8 4 1 5 7 = 25', '5 3 7 6 4 = 25', '1 2 5 3 9 = 20',
  '9 7 8 2 6 = 32', 'Column totals: 29 21 23 23 29', 'Press Spacebar....'];

const closingLines = ['4: The GLIMMET Crossnumber Puzzle', '5: Published', '6: by', '7: Lantern Hill Puzzle Press',
  '8: 12 Quarry Lane, Suite 4', '9: Fernhollow, Lakeshire X0X 0X0', '10: Canada', '11: puzzles@lanternhill.example',
  '14: Your Comments Are Welcome', '17: ATTENTION AUTHORS: Publish Your Manuscript Electronically',
  '18: Inquire From Above Address'];

// Waits until the page's screen text is exactly these lines (every other line empty).
async function waitForScreenText(page, lines, what) {
  const end = Date.now() + patience;
  for (;;) {
    const shown = await screenTextLines(page);
    if (JSON.stringify(shown) === JSON.stringify(lines)) return;
    if (Date.now() > end) assert.deepEqual(shown, lines, `the screen text of ${what}`);
    await page.waitForTimeout(30);
  }
}

test('the screen text is the whole screen and no more after every change, and the live region tells each', async () => {
  const { page, context, problems } = await openGame(browser, server);
  const press = (key) => page.locator('#screen').press(key);
  try {
    assert.equal(await page.getAttribute('#announcement', 'aria-live'), 'polite');
    await waitForRow(page, 30, 'Press Any Key...');
    await waitForScreenText(page, titleLines, 'the title screen');

    await press('x');
    await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
    await press('7');
    await waitForAnnouncement(page, 'Row 1, column 2: typed 7');
    await waitForScreenText(page, noonBoard, 'the board');

    await press('/');
    await waitForAnnouncement(page, noonSolution.join('\n'));
    await waitForScreenText(page, [...noonBoard, ...noonSolution.map((line, i) => `${31 + i}: ${line}`)],
      'the Solution view');

    await press('Space');
    await waitForAnnouncement(page, 'Solution closed.\nRow 1, column 2: typed 7');
    await waitForScreenText(page, noonBoard, 'the board after the Solution view');

    await press('p');
    await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
    await waitForRow(page, 7, '6 hidden 5 hidden 2 = 28');

    await press('q');
    await waitForAnnouncement(page, [...closingLines.map((line) => line.replace(/^\d+: /, '')),
      'Tap or press any key to end the game.'].join('\n'));
    await waitForScreenText(page, closingLines, 'the closing screen');
    // The line beside the picture, not in it.
    const [line, picture] = await Promise.all([page.locator('#status').boundingBox(),
      page.locator('#screen').boundingBox()]);
    assert.equal(await page.textContent('#status'), 'Tap or press any key to end the game.');
    assert.ok(line.y >= picture.y + picture.height || line.x >= picture.x + picture.width,
      `the line ${JSON.stringify(line)} overlaps the picture ${JSON.stringify(picture)}`);

    await press('x');
    await waitForAnnouncement(page, 'The game has ended.');
    await waitForScreenText(page, closingLines, 'the closing screen that stays');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// A screen reader reads a live region when its text changes: the same words said again must
// still change it, or the second time goes unheard.
test('the live region changes when it says the same words again', async () => {
  const { page, context, problems } = await openGame(browser, server);
  const press = (key) => page.locator('#screen').press(key);
  const rawText = () => page.evaluate(() => document.getElementById('announcement').textContent);
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await press('x');
    await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
    // Another new puzzle: the same words, once its board is drawn.
    const first = await rawText();
    const firstRow = await page.locator('#screen-text p').nth(6).textContent();
    await press('p');
    await page.waitForFunction((row) => document.querySelectorAll('#screen-text p')[6].textContent !== row, firstRow,
      { timeout: patience });
    // The region changed, and says the same words again.
    await page.waitForFunction(({ before, words }) => {
      const region = document.getElementById('announcement');
      return region.textContent !== before &&
        [...region.querySelectorAll('p')].map((line) => line.textContent.trim()).join('\n') === words;
    }, { before: first, words: 'New puzzle.\nRow 1, column 2: hidden' }, { timeout: patience }).catch(() => {});
    assert.notEqual(await rawText(), first, 'the second "New puzzle." left the live region as it was');
    assert.equal(await announcementText(page), 'New puzzle.\nRow 1, column 2: hidden');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

// The move table's own steps from the start cell (row 1, column 2): Left to (2, 1), Right to
// (2, 3), Up to (4, 3), Down back to (2, 3). Each digit key types its own digit.
test('each on-screen key does what its keyboard key does', async () => {
  const { page, context, problems } = await openGameAs(browser, server, devices['Pixel 7 landscape']);
  const tap = (name) => page.getByRole('button', { name, exact: true }).tap();
  const steps = [
    ['Left', 'Row 2, column 1: hidden'],
    ['1', 'Row 2, column 1: typed 1', [9, 'typed 1 4 hidden 5 hidden = 25']],
    ['Right', 'Row 2, column 3: hidden'],
    ['2', 'Row 2, column 3: typed 2', [9, 'typed 1 4 typed 2 5 hidden = 25']],
    ['Up', 'Row 4, column 3: hidden'],
    ['3', 'Row 4, column 3: typed 3', [13, 'hidden 2 typed 3 3 hidden = 20']],
    ['Down', 'Row 2, column 3: typed 2'],
    ['Space', 'Row 2, column 3: hidden', [9, 'typed 1 4 hidden 5 hidden = 25']],
    ...['4', '5', '6', '7', '8', '9'].map((digit) =>
      [digit, `Row 2, column 3: typed ${digit}`, [9, `typed 1 4 typed ${digit} 5 hidden = 25`]]),
    ['Solution', noonSolution.join('\n'), [31, 'Solution']],
    ['Space', 'Solution closed.\nRow 2, column 3: typed 9', [31, '']],
    ['New puzzle', 'New puzzle.\nRow 1, column 2: hidden', [7, '6 hidden 5 hidden 2 = 28']],
    ['Quit', [...closingLines.map((line) => line.replace(/^\d+: /, '')), 'Tap or press any key to end the game.'].join('\n'),
      [4, 'The GLIMMET Crossnumber Puzzle']],
  ];
  try {
    await waitForRow(page, 30, 'Press Any Key...');
    await tap('Space');
    await waitForAnnouncement(page, 'New puzzle.\nRow 1, column 2: hidden');
    for (const [key, said, row] of steps) {
      await tap(key);
      await waitForAnnouncement(page, said).catch((error) => {
        throw new Error(`after "${key}": ${error.message}`);
      });
      if (row) await waitForRow(page, ...row);
    }
    assert.match(await announcementText(page), /^The GLIMMET/);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
