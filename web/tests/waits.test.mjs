// The page's build instruments only the functions on the paths to the host's waits. This plays a
// whole game on the same page built with Asyncify's assertions (scripts/web --test puts it in
// build/web-checked/): a wait reached through a function left uninstrumented stops that build at
// once, and the game would not reach its end.

import assert from 'node:assert/strict';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startPageServer } from '../serve.mjs';
import { launchBrowser, loadReferences, openGame, repo, waitForPicture } from './support.mjs';

let server;
let browser;
let frames;

before(async () => {
  frames = loadReferences().frames;
  server = await startPageServer(path.join(repo, 'build/web-checked'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('a whole game waits and wakes through every waiting place with Asyncify checking each', async () => {
  const { page, context, problems } = await openGame(browser, server);
  try {
    // The title's prompt blinks by busy counts; each screen after it waits for keys.
    await waitForPicture(page, [frames['title-prompt-shown']]);
    await waitForPicture(page, [frames['title-prompt-hidden']]);
    const steps = [
      [['Space'], 'board'],
      [['6'], 'board-6'],
      [['ArrowRight', '7'], 'board-6-7'],
      [['?'], 'solution'],
      [['q', 'p', '5', 'Space'], 'solution-closed'],
      [['P'], 'second-puzzle'],
      [['Numpad6', '5', 'Numpad2', 'NumLock', 'Numpad3'], 'second-puzzle-keypad'],
      [['Q'], 'closing-cursor-on-2'],
    ];
    for (const [keys, picture] of steps) {
      for (const key of keys) await page.keyboard.press(key);
      await waitForPicture(page, [frames[picture]]);
    }
    // The closing screen's cursor blinks while it waits, then a key ends the program.
    await waitForPicture(page, [frames['closing-cursor-off-2']]);
    await page.keyboard.press('x');
    await page.locator('#status', { hasText: 'The game has ended' }).waitFor();
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
