// One script through the host core, on the headless host and in the page: after every step the
// page's screen text is line for line what the core handed on to the headless host (the lines
// the screen no longer has emptied, not removed).

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, loadReferences, openGame, patience, startServer, waitForPicture } from './support.mjs';

let server;
let browser;
let references;

before(async () => {
  references = loadReferences();
  server = await startServer();
  browser = await launchBrowser();
});

// Every line of the page's copy of the screen's text, the empty ones too.
const allLines = (page) => page.evaluate(() => [...document.querySelectorAll('#screen-text p')].map((line) => line.textContent));

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the page shows the screen text the headless host was handed for the same keys', async () => {
  const { page, context, problems } = await openGame(browser, server);
  const { frames, texts } = references;
  try {
    await waitForPicture(page, [frames['title-prompt-shown'], frames['title-prompt-hidden']]);
    const steps = [
      [['Space'], 'board', 'board'],
      [['6'], 'board-6', 'board-6'],
      [['ArrowRight', '7'], 'board-6-7', 'board-6-7'],
      [['?'], 'solution', 'solution'],
      [['q', 'p', '5', 'Space'], 'solution-closed', 'solution-closed'],
      [['P'], 'second-puzzle', 'second-puzzle'],
      [['Numpad6', '5', 'Numpad2', 'NumLock', 'Numpad3'], 'second-puzzle-keypad', 'second-puzzle-keypad'],
      [['Q'], 'closing-cursor-on-2', 'closing'],
    ];
    for (const [keys, picture, text] of steps) {
      for (const key of keys) await page.keyboard.press(key);
      await waitForPicture(page, [frames[picture], frames[picture.replace('-on-', '-off-')]]);
      await page.waitForFunction((expected) => JSON.stringify(
        [...document.querySelectorAll('#screen-text p')].map((line) => line.textContent)) === JSON.stringify(expected),
      texts[text], { timeout: patience }).catch(() => {});
      assert.deepEqual(await allLines(page), texts[text], `after ${keys.join(' ')}`);
    }
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
