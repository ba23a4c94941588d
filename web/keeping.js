// The page's keeping of the game, without the program: the kept game in the browser's storage
// (with its format and a size limit, set aside when unreadable), which tab writes it, the
// address's puzzle, and the Share text and its ways out of the page. page.js wires it to the
// program; the journal itself is the program's and stays opaque here.

(() => {
  // ---------------------------------------------------------------- the address

  // The local date as YYYY-MM-DD: the player's today says which daily puzzle is today's.
  const localDate = (date) => [date.getFullYear(), date.getMonth() + 1, date.getDate()]
    .map((part, i) => String(part).padStart(i === 0 ? 4 : 2, '0')).join('-');

  // Longer than any id or date the program takes; the program judges the rest.
  const longestAsked = 64;

  // What the address's fragment asks for: nothing, a puzzle by its id, or a daily puzzle by its
  // date ("#daily" is today's). The id is passed on as it is written; the program knows ids.
  const readAddress = (hash, today) => {
    let asked = String(hash ?? '').replace(/^#/, '');
    try {
      asked = decodeURIComponent(asked);
    } catch {
      // not percent-encoded text: taken as written
    }
    asked = asked.trim();
    if (asked === '') return { kind: 'none' };
    if (asked.length > longestAsked || /[^\x21-\x7e]/.test(asked)) return { kind: 'bad', asked: asked.slice(0, longestAsked) };
    if (/^daily$/i.test(asked)) return { kind: 'daily', date: localDate(today) };
    const daily = /^daily-(.*)$/i.exec(asked);
    if (daily) return { kind: 'daily', date: daily[1] };
    return { kind: 'puzzle', id: asked };
  };

  // The program's start arguments for what the address asks.
  const startArguments = (asked) => {
    if (asked.kind === 'puzzle') return ['--puzzle', asked.id];
    if (asked.kind === 'daily') return ['--daily', asked.date];
    return [];
  };

  // ---------------------------------------------------------------- the kept game

  // Storage keys. The game is one record; the game a shared link or another tab replaced is kept
  // one step back; a record that could not be read is set aside, never replayed.
  const gameKey = 'crossnumber.game';
  const previousKey = 'crossnumber.previousGame';
  const setAsideKey = 'crossnumber.setAside';
  // The record's own format; the journal inside carries the program's version.
  const recordFormat = 1;
  // Far above a long game's journal (a typical one is a few KB), far below the browser's quota.
  const largestRecord = 256 * 1024;

  // A game as the page keeps it: the program's journal and what the page shows beside it.
  const blankGame = () => ({ journal: '', puzzle: '', daily: 0, date: '', solutionOpened: false, holds: false,
    ended: false });

  // The journal is printable ASCII without quotes or backslashes.
  const readableJournal = (text) => typeof text === 'string' && /^[\x20-\x7e]*$/.test(text) && !/["\\]/.test(text);

  // The record from its stored text, or why it cannot be used.
  const parseRecord = (text) => {
    if (text.length > largestRecord) return { problem: 'too-large' };
    let record;
    try {
      record = JSON.parse(text);
    } catch {
      return { problem: 'unreadable' };
    }
    if (!record || typeof record !== 'object') return { problem: 'unreadable' };
    if (record.format !== recordFormat) return { problem: 'other-version' };
    const game = record.game;
    if (!game || typeof game !== 'object' || !readableJournal(game.journal) || typeof game.puzzle !== 'string' ||
        !Number.isInteger(game.daily) || typeof game.date !== 'string') {
      return { problem: 'unreadable' };
    }
    return {
      tab: typeof record.tab === 'string' ? record.tab : '',
      game: { ...blankGame(), journal: game.journal, puzzle: game.puzzle, daily: game.daily, date: game.date,
        solutionOpened: game.solutionOpened === true, holds: game.holds === true, ended: game.ended === true },
    };
  };

  const recordText = (game, tab) => JSON.stringify({ format: recordFormat, tab, game });

  // A game worth keeping when another replaces it: a puzzle was dealt and the game goes on.
  const inProgress = (game) => !!game && game.puzzle !== '' && !game.ended;

  // The browser's storage, or null where the page may not use it (blocked, private mode).
  const browserStorage = () => {
    try {
      const storage = globalThis.localStorage;
      const probe = 'crossnumber.probe';
      storage.setItem(probe, '1');
      storage.removeItem(probe);
      return storage;
    } catch {
      return null;
    }
  };

  // The keeping of one tab's game. `storage` is a Storage or null; `tab` names this tab in the
  // records it writes, so that another tab's write is told from its own.
  //   load()              the kept game, and what was wrong with it, if anything
  //   setAside(text)      an unusable record moved where it starts no game
  //   save(game)          stores it; says 'saved', 'elsewhere' (a newer tab keeps the game),
  //                       'too-large' or 'failed' (storage refused: quota, blocked)
  //   claim(game)         this tab keeps the game from now on, the other tab's one step back
  //   keepPrevious(game)  the game a new one replaces, one step back
  //   previous()          that game, or null
  //   swapPrevious(game)  the game one step back for this one
  //   otherTabWrote(event) true when a storage event says another tab now keeps the game
  const openKeeping = (storage, tab) => {
    let elsewhere = false;
    const write = (key, text) => {
      if (!storage) return false;
      try {
        storage.setItem(key, text);
        return true;
      } catch {
        return false;
      }
    };
    const read = (key) => {
      if (!storage) return null;
      try {
        return storage.getItem(key);
      } catch {
        return null;
      }
    };
    const readGame = (key) => {
      const text = read(key);
      if (text === null) return null;
      const parsed = parseRecord(text);
      return parsed.problem ? null : parsed.game;
    };

    const load = () => {
      if (!storage) return { game: null, problem: 'unavailable' };
      const text = read(gameKey);
      if (text === null) return { game: null, problem: null };
      const parsed = parseRecord(text);
      if (!parsed.problem) return { game: parsed.game, problem: null };
      setAside(text);
      return { game: null, problem: parsed.problem };
    };

    // The unusable record moves aside, where it no longer starts a game, and its place empties.
    const setAside = (text) => {
      if (!storage) return;
      // An oversized record is not copied: it may be what fills the storage.
      if (text.length <= largestRecord) write(setAsideKey, text);
      try {
        storage.removeItem(gameKey);
      } catch {
        // nothing more can be done; the next save replaces it
      }
    };

    const save = (game) => {
      if (elsewhere) return 'elsewhere';
      const text = recordText(game, tab);
      if (text.length > largestRecord) return 'too-large';
      return write(gameKey, text) ? 'saved' : 'failed';
    };

    const keepPrevious = (game) => {
      if (!inProgress(game)) return false;
      const text = recordText(game, tab);
      return text.length <= largestRecord && write(previousKey, text);
    };

    const claim = (game) => {
      const stored = readGame(gameKey);
      if (stored && inProgress(stored) && stored.journal !== game.journal) keepPrevious(stored);
      elsewhere = false;
      return save(game);
    };

    const previous = () => readGame(previousKey);

    const swapPrevious = (game) => {
      const back = previous();
      if (!back) return null;
      if (inProgress(game)) write(previousKey, recordText(game, tab));
      else {
        try {
          storage.removeItem(previousKey);
        } catch {
          // it stays; the button offers it again
        }
      }
      return back;
    };

    const otherTabWrote = (event) => {
      if (event.key !== gameKey || event.newValue === null) return false;
      const parsed = parseRecord(event.newValue);
      if (parsed.problem || parsed.tab === tab) return false;
      elsewhere = true;
      return true;
    };

    return { load, save, claim, keepPrevious, previous, swapPrevious, otherTabWrote, setAside,
      available: () => storage !== null, keptElsewhere: () => elsewhere };
  };

  // A tab's name, for telling its writes from another tab's.
  const newTabName = () => {
    const bytes = new Uint8Array(6);
    globalThis.crypto.getRandomValues(bytes);
    return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
  };

  // ---------------------------------------------------------------- sharing

  // The link that deals the game's puzzle, and the text that goes with it: for a daily puzzle a
  // result that gives nothing of the answer away.
  const shareData = (game, pageAddress) => {
    const url = new URL(pageAddress);
    url.hash = game.daily > 0 && game.date ? 'daily-' + game.date : game.puzzle;
    url.search = '';
    const parts = ['GLIMMET Crossnumber'];
    if (game.daily > 0) {
      parts.push('daily #' + game.daily, game.holds ? 'every total holds' : 'not solved yet',
        game.solutionOpened ? 'solution opened' : 'solution not opened');
    } else {
      parts.push('puzzle ' + game.puzzle);
    }
    const text = parts.join(' · ');
    return { title: 'GLIMMET Crossnumber', text, url: url.href };
  };

  // Shares by the system's share sheet where there is one, else copies to the clipboard. Says
  // 'shared', 'cancelled' (the player closed the sheet), 'copied', or 'shown' when neither
  // worked and the page must show the link to copy by hand.
  const share = async (data, navigatorLike) => {
    if (typeof navigatorLike.share === 'function' &&
        (typeof navigatorLike.canShare !== 'function' || navigatorLike.canShare(data))) {
      try {
        await navigatorLike.share(data);
        return 'shared';
      } catch (error) {
        if (error && error.name === 'AbortError') return 'cancelled';
        // refused (no user gesture, policy): the clipboard next
      }
    }
    if (navigatorLike.clipboard && typeof navigatorLike.clipboard.writeText === 'function') {
      try {
        await navigatorLike.clipboard.writeText(data.text + ' ' + data.url);
        return 'copied';
      } catch {
        // refused: the link is shown
      }
    }
    return 'shown';
  };

  globalThis.crossnumberKeeping = {
    localDate, readAddress, startArguments, parseRecord, recordText, inProgress, blankGame, browserStorage,
    openKeeping, newTabName, shareData, share, largestRecord, keys: { gameKey, previousKey, setAsideKey },
  };
})();
