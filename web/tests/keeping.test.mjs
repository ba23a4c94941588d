// The page's keeping without a browser: the address's puzzle, the kept game's record and its
// failures, two tabs sharing one storage, and the Share text and its ways out.

import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import vm from 'node:vm';

import { repo } from './support.mjs';

const source = fs.readFileSync(path.join(repo, 'web/keeping.js'), 'utf8');
const { crypto } = globalThis;

// keeping.js as the page runs it, in a global of its own.
function loadKeeping() {
  const context = vm.createContext({ crypto, URL });
  vm.runInContext(source, context);
  return context.crossnumberKeeping;
}

// A Storage over a Map, shared by the tabs given it; `refuse` makes writes fail as a full or
// blocked storage does.
function memoryStorage() {
  const items = new Map();
  return {
    items,
    refuse: false,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem(key, value) {
      if (this.refuse) throw Object.assign(new Error('quota'), { name: 'QuotaExceededError' });
      items.set(key, String(value));
    },
    removeItem: (key) => items.delete(key),
  };
}

const keeping = loadKeeping();
const { gameKey, previousKey, setAsideKey } = keeping.keys;
const game = (fields) => ({ ...keeping.blankGame(), ...fields });

test('the address asks for nothing, a puzzle or a daily puzzle', () => {
  const today = new Date(2027, 0, 15, 23, 30);
  for (const [hash, expected] of [
    ['', { kind: 'none' }],
    ['#', { kind: 'none' }],
    ['#K7PX2M', { kind: 'puzzle', id: 'K7PX2M' }],
    ['#%20k7px2m%20', { kind: 'puzzle', id: 'k7px2m' }],
    ['#daily', { kind: 'daily', date: '2027-01-15' }],
    ['#DAILY', { kind: 'daily', date: '2027-01-15' }],
    ['#daily-2027-03-09', { kind: 'daily', date: '2027-03-09' }],
    ['#daily-tomorrow', { kind: 'daily', date: 'tomorrow' }],
    ['#<b>x</b>%0Ay', { kind: 'bad', asked: '<b>x</b>\ny' }],
    ['#<b>x</b>', { kind: 'puzzle', id: '<b>x</b>' }],
    ['#' + 'A'.repeat(65), { kind: 'bad', asked: 'A'.repeat(64) }],
    ['#%E0%A4%A', { kind: 'puzzle', id: '%E0%A4%A' }],
  ]) {
    const asked = keeping.readAddress(hash, today);
    assert.deepEqual({ ...asked }, expected, hash);
  }
  assert.deepEqual([...keeping.startArguments({ kind: 'puzzle', id: 'K7PX2M' })], ['--puzzle', 'K7PX2M']);
  assert.deepEqual([...keeping.startArguments({ kind: 'daily', date: '2027-01-15' })], ['--daily', '2027-01-15']);
  assert.deepEqual([...keeping.startArguments({ kind: 'none' })], []);
});

test('the local date, not the UTC one, names today', () => {
  // Just after midnight local time: a day after UTC's date wherever the zone is east of UTC.
  assert.equal(keeping.localDate(new Date(2027, 0, 1, 0, 5)), '2027-01-01');
  assert.equal(keeping.localDate(new Date(2026, 11, 31, 23, 55)), '2026-12-31');
});

test('a record that cannot be used is named for what is wrong with it', () => {
  const good = keeping.recordText(game({ journal: 'J1 abc', puzzle: 'K7PX2M' }), 'tab1');
  assert.equal(keeping.parseRecord(good).game.journal, 'J1 abc');
  for (const [text, problem] of [
    ['{"format":1,"game":', 'unreadable'],
    ['null', 'unreadable'],
    ['"J1 abc"', 'unreadable'],
    [good.replace('"format":1', '"format":2'), 'other-version'],
    [good.replace('J1 abc', 'J1 a\\nbc'), 'unreadable'],
    [good.replace('J1 abc', 'J1 a\\"bc'), 'unreadable'],
    [good.replace('"puzzle":"K7PX2M"', '"puzzle":7'), 'unreadable'],
    [good.replace('J1 abc', 'J'.repeat(keeping.largestRecord)), 'too-large'],
  ]) {
    assert.equal(keeping.parseRecord(text).problem, problem, text.slice(0, 60));
  }
});

test('a kept game comes back; an unusable one is set aside and no longer starts a game', () => {
  const storage = memoryStorage();
  const kept = game({ journal: 'J1 abc', puzzle: 'K7PX2M', daily: 3, date: '2027-01-03', solutionOpened: true });
  assert.equal(keeping.openKeeping(storage, 'a').save(kept), 'saved');
  const loaded = keeping.openKeeping(storage, 'b').load();
  assert.equal(loaded.problem, null);
  assert.deepEqual({ ...loaded.game }, kept);

  storage.setItem(gameKey, '{"format":1,"game":{"journal":"J1');
  const broken = keeping.openKeeping(storage, 'c').load();
  assert.deepEqual([broken.game, broken.problem], [null, 'unreadable']);
  assert.equal(storage.getItem(setAsideKey), '{"format":1,"game":{"journal":"J1');
  assert.equal(storage.getItem(gameKey), null);
  assert.deepEqual({ ...keeping.openKeeping(storage, 'd').load() }, { game: null, problem: null });

  // An oversized record is dropped, not copied: it may be what fills the storage.
  storage.setItem(gameKey, 'x'.repeat(keeping.largestRecord + 1));
  assert.equal(keeping.openKeeping(storage, 'e').load().problem, 'too-large');
  assert.equal(storage.getItem(gameKey), null);
  assert.equal(storage.getItem(setAsideKey), '{"format":1,"game":{"journal":"J1');
});

test('storage that refuses or is missing is said, and the game goes on unsaved', () => {
  const storage = memoryStorage();
  const keeper = keeping.openKeeping(storage, 'a');
  storage.refuse = true;
  assert.equal(keeper.save(game({ journal: 'J1 abc' })), 'failed');
  assert.equal(keeper.save(game({ journal: 'J'.repeat(keeping.largestRecord) })), 'too-large');
  const none = keeping.openKeeping(null, 'a');
  assert.equal(none.available(), false);
  assert.equal(none.load().problem, 'unavailable');
  assert.equal(none.save(game({ journal: 'J1' })), 'failed');
});

test('two tabs: the older learns of the newer one\'s write and stops writing until it takes the game back', () => {
  const storage = memoryStorage();
  const older = keeping.openKeeping(storage, 'older');
  const newer = keeping.openKeeping(storage, 'newer');
  const olderGame = game({ journal: 'J1 old', puzzle: 'AAAA' });
  const newerGame = game({ journal: 'J1 new', puzzle: 'BBBB' });
  assert.equal(older.save(olderGame), 'saved');
  // The newer tab keeps the game from its start; the storage event reaches the older one.
  assert.equal(newer.claim(newerGame), 'saved');
  const event = { key: gameKey, newValue: storage.getItem(gameKey) };
  assert.equal(older.otherTabWrote(event), true);
  assert.equal(newer.otherTabWrote(event), false, 'a tab\'s own write');
  assert.equal(older.otherTabWrote({ key: 'crossnumber.keys', newValue: 'on' }), false);
  // The older game, which the newer tab replaced, is one step back.
  assert.equal(newer.previous().journal, 'J1 old');
  // The older tab's next moves do not overwrite the newer tab's game.
  assert.equal(older.save(game({ journal: 'J1 old 2', puzzle: 'AAAA' })), 'elsewhere');
  assert.equal(keeping.parseRecord(storage.getItem(gameKey)).game.journal, 'J1 new');
  // Taken back, the newer tab's game goes one step back in turn.
  assert.equal(older.claim(game({ journal: 'J1 old 3', puzzle: 'AAAA' })), 'saved');
  assert.equal(keeping.parseRecord(storage.getItem(gameKey)).game.journal, 'J1 old 3');
  assert.equal(keeping.parseRecord(storage.getItem(previousKey)).game.journal, 'J1 new');
  assert.equal(newer.otherTabWrote({ key: gameKey, newValue: storage.getItem(gameKey) }), true);
});

test('the game one step back swaps with the one on screen; a finished or empty game is not kept back', () => {
  const storage = memoryStorage();
  const keeper = keeping.openKeeping(storage, 'a');
  assert.equal(keeper.keepPrevious(game({ journal: 'J1 title' })), false, 'no puzzle dealt yet');
  assert.equal(keeper.keepPrevious(game({ journal: 'J1 end', puzzle: 'AAAA', ended: true })), false);
  assert.equal(keeper.keepPrevious(game({ journal: 'J1 mine', puzzle: 'AAAA' })), true);
  const back = keeper.swapPrevious(game({ journal: 'J1 shared', puzzle: 'BBBB' }));
  assert.equal(back.journal, 'J1 mine');
  assert.equal(keeper.previous().journal, 'J1 shared');
  keeper.swapPrevious(game({ journal: 'J1 done', puzzle: 'BBBB', ended: true }));
  assert.equal(keeper.previous(), null);
});

test('the Share text: the puzzle\'s link, and for a daily puzzle a result without the answer', () => {
  const page = 'https://example.org/crossnumber/?from=home#old';
  for (const [fields, text, url] of [
    [{ puzzle: 'K7PX2M' }, 'GLIMMET Crossnumber · puzzle K7PX2M', 'https://example.org/crossnumber/#K7PX2M'],
    [{ puzzle: 'K7PX2M', daily: 15, date: '2027-01-15', holds: true },
      'GLIMMET Crossnumber · daily #15 · every total holds · solution not opened',
      'https://example.org/crossnumber/#daily-2027-01-15'],
    [{ puzzle: 'K7PX2M', daily: 2, date: '2027-01-02', solutionOpened: true },
      'GLIMMET Crossnumber · daily #2 · not solved yet · solution opened',
      'https://example.org/crossnumber/#daily-2027-01-02'],
  ]) {
    const data = keeping.shareData(game(fields), page);
    assert.equal(data.text, text);
    assert.equal(data.url, url);
  }
});

test('Share uses the share sheet, else the clipboard, else says the link must be shown', async () => {
  const data = { title: 't', text: 'GLIMMET Crossnumber · puzzle K7PX2M', url: 'https://example.org/#K7PX2M' };
  const failing = (name) => async () => {
    throw Object.assign(new Error(name), { name });
  };
  const copied = [];
  const clipboard = { writeText: async (text) => copied.push(text) };
  for (const [name, navigatorLike, outcome] of [
    ['share sheet', { share: async () => {}, clipboard }, 'shared'],
    ['sheet closed by the player', { share: failing('AbortError'), clipboard }, 'cancelled'],
    ['sheet refused', { share: failing('NotAllowedError'), clipboard }, 'copied'],
    ['sheet cannot share this', { share: async () => {}, canShare: () => false, clipboard }, 'copied'],
    ['no sheet', { clipboard }, 'copied'],
    ['clipboard refused', { clipboard: { writeText: failing('NotAllowedError') } }, 'shown'],
    ['neither', {}, 'shown'],
  ]) {
    assert.equal(await keeping.share(data, navigatorLike), outcome, name);
  }
  assert.deepEqual(copied, ['GLIMMET Crossnumber · puzzle K7PX2M https://example.org/#K7PX2M',
    'GLIMMET Crossnumber · puzzle K7PX2M https://example.org/#K7PX2M',
    'GLIMMET Crossnumber · puzzle K7PX2M https://example.org/#K7PX2M']);
});
