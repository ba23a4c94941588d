// The page keeps the game: storage blocked or holding an unusable record, two tabs of the game,
// the address asking for a puzzle, the header's puzzle line and the lines beside the picture.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { launchBrowser, loadReferences, openGame, patience, startServer, waitForPicture, waitForRow } from './support.mjs';

let server;
let browser;
let frames;

before(async () => {
  frames = loadReferences().frames;
  server = await startServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const titleFrames = () => [frames['title-prompt-shown'], frames['title-prompt-hidden']];
const notesText = (page) => page.locator('#notes').textContent();
const waitForNote = (page, pattern) => page.waitForFunction((source) => new RegExp(source).test(
  document.getElementById('notes').textContent), pattern.source, { polling: 100, timeout: patience }).catch(async () => {
  throw new Error(`the lines beside the picture never matched ${pattern}; they read "${await notesText(page)}"`);
});
const canvasBox = (page) => page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
const settle = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

test('storage blocked: one line says progress won\'t be kept, the picture stays where it was, and the game plays', async () => {
  const plain = await openGame(browser, server);
  let plainBox;
  try {
    await waitForRow(plain.page, 30, 'Press Any Key...');
    await settle(plain.page);
    plainBox = await canvasBox(plain.page);
    assert.equal(await notesText(plain.page), '');
  } finally {
    await plain.context.close();
  }
  for (const [name, initScript] of [
    ['blocked', () => Object.defineProperty(window, 'localStorage', {
      get() { throw new DOMException('The page may not use storage', 'SecurityError'); } })],
    ['full', () => { Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); }; }],
  ]) {
    const { page, context, problems } = await openGame(browser, server, { initScript });
    try {
      await waitForNote(page, /^Progress won't be kept/);
      await waitForRow(page, 30, 'Press Any Key...');
      await settle(page);
      assert.deepEqual(await canvasBox(page), plainBox, name);
      await page.keyboard.press('Space');
      await waitForPicture(page, [frames.board]);
      await page.keyboard.press('6');
      await waitForPicture(page, [frames['board-6']]);
      assert.deepEqual(problems, [], name);
    } finally {
      await context.close();
    }
  }
});

test('a kept record that is corrupt, too large or of another version is set aside with a line, and a new game starts', async () => {
  const good = { format: 1, tab: 'old', game: { journal: 'J', puzzle: 'X', daily: 0, date: '' } };
  for (const [name, stored, line] of [
    ['corrupt', '{"format":1,"game":{"journal":"J', /^A kept game could not be read and was set aside/],
    ['not a game', JSON.stringify({ ...good, game: { ...good.game, journal: 'J\n1' } }), /^A kept game could not be read/],
    ['another version', JSON.stringify({ ...good, format: 99 }), /^A game kept by another version of the page was set aside/],
    ['too large', JSON.stringify({ ...good, game: { ...good.game, journal: 'J'.repeat(300_000) } }),
      /^A kept game was too large to restore/],
    // A record the page reads, with a journal the program refuses: a damaged checksum, another
    // version of the journal.
    ['a damaged journal', JSON.stringify({ ...good, game: { ...good.game, journal: 'CNJ1~~._~4320000*66~00*2~00000000' } }),
      /^The kept game could not be restored \(.+\); it was set aside and a new game starts\.$/],
    ['a journal of another version', JSON.stringify({ ...good, game: { ...good.game, journal: 'CNJ9~~._~4320000*66~00*2~EE7258AE' } }),
      /^The kept game could not be restored \(.+\); it was set aside/],
  ]) {
    const opened = await openGameWithStored(stored);
    try {
      await waitForNote(opened.page, line);
      await waitForPicture(opened.page, titleFrames());
      const kept = await opened.page.evaluate(() => [localStorage.getItem('crossnumber.setAside'),
        JSON.parse(localStorage.getItem('crossnumber.game')).game.journal]);
      // Set aside (an oversized one dropped), and the page's record is the new game's.
      const setAside = kept[0] === null ? null : journalOf(kept[0]);
      const storedJournal = journalOf(stored);
      assert.equal(setAside, name === 'too large' ? null : storedJournal, name);
      assert.notEqual(kept[1], storedJournal);
      // A reload starts without the line: the record was not offered again.
      await opened.page.reload();
      await waitForPicture(opened.page, titleFrames());
      assert.doesNotMatch(await notesText(opened.page), line, name);
      assert.deepEqual(opened.problems, [], name);
    } finally {
      await opened.context.close();
    }
  }
});

// A record's journal, or the text itself where it is no record.
function journalOf(text) {
  try {
    return JSON.parse(text).game.journal;
  } catch {
    return text;
  }
}

// The game page in a context whose storage holds `stored` as the kept game before the first load.
async function openGameWithStored(stored) {
  const context = await browser.newContext({ viewport: { width: 1400, height: 1100 }, deviceScaleFactor: 1,
    timezoneId: 'Pacific/Auckland' });
  await context.addInitScript((text) => {
    if (sessionStorage.getItem('crossnumber-test-stored')) return;
    sessionStorage.setItem('crossnumber-test-stored', '1');
    localStorage.setItem('crossnumber.game', text);
  }, stored);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.goto(server.url);
  return { page, context, problems };
}

test('two tabs: the older one learns of the newer one, stops keeping, and can take the game back', async () => {
  const { page: older, context, problems } = await openGame(browser, server);
  try {
    await waitForRow(older, 30, 'Press Any Key...');
    const newer = await context.newPage();
    await newer.goto(server.url);
    await waitForRow(newer, 30, 'Press Any Key...');
    // The player goes back to the older tab (a hidden tab runs no checks of the test's).
    await older.bringToFront();
    await waitForNote(older, /This game is open in a newer tab, which keeps its progress/);
    assert.equal(await notesText(newer), '');
    const takeBack = older.getByRole('button', { name: 'Keep this tab\'s game' });
    assert.ok(await takeBack.isVisible());
    await takeBack.click();
    await newer.bringToFront();
    await waitForNote(newer, /This game is open in a newer tab/);
    assert.equal(await notesText(older), '');
    assert.equal(await takeBack.isVisible(), false);
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});

test('an address that names no puzzle gives one line and a game from the clock, on load and while open', async () => {
  const { page, context, problems } = await openGame(browser, server,
    { url: server.url + '#<img%0Asrc=x%20onerror=alert(1)>' });
  try {
    await waitForNote(page, /^No puzzle has the id "<img\nsrc=x onerror=alert\(1\)>"; this is a puzzle from the clock\.$/);
    // The id is text, never markup; the address is cleared so that a reload keeps the game.
    assert.equal(await page.locator('#notes img').count(), 0);
    assert.equal(new URL(page.url()).hash, '');
    await waitForPicture(page, titleFrames());
    assert.ok(await page.getByRole('link', { name: 'Today\'s puzzle' }).isVisible());
    await page.evaluate(() => { location.hash = 'x'.repeat(80); });
    await waitForNote(page, /^No puzzle has the id "x{64}"/);
    assert.equal(new URL(page.url()).hash, '');
    assert.deepEqual(problems, []);
  } finally {
    await context.close();
  }
});
