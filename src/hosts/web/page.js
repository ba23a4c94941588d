// The page's side of the browser host: the canvas's size, its keyboard focus, its key and pointer events,
// the on-screen keys, full screen, the screen's text for screen readers, the settings and the
// offline cache.
// The program and the key table live in the compiled code; this part reads the page's events
// and hands them on.
//
// The program is loaded once and started as often as the page likes. index.html fetches and
// compiles crossnumber.wasm while the page is still read (window.crossnumberCode, a promise of
// the compiled WebAssembly.Module); crossnumber.js defines createCrossnumber, which makes a
// fresh program instance from it (its own memory, from the program's start), and then runs
// this script once.
//   startProgram(args)     stops the running program, if any, and starts a fresh one on the
//                          canvas with these program arguments (main's, such as
//                          ['--journal', text] to replay a journal); gives a promise of the new
//                          instance. The page's load, undo and redo, another puzzle and Play
//                          again each start one.
//   stopProgram()          stops the running program for good: it never wakes again.
// The event handlers below always talk to the running instance (`program`).

(() => {
  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  // The running program's instance (its exports and the hooks below), once it takes events.
  let program = null;
  // What every instance calls on the page, set below.
  const hooks = {};

  // KeyboardEvent.code to the key's place (its USB HID usage), as the program tells them.
  // Keys not listed give their character by the layout (KeyboardEvent.key).
  const places = {};
  hooks.crossnumberKeyPlaces = places;
  // The bits of the lock byte for the locks a key event reports, as the program tells them.
  let lockBitOf = { NumLock: 0, CapsLock: 0, ScrollLock: 0 };

  let running = false;
  let ended = false;

  // A kept game that had ended replays to its closing screen, which the player had already
  // ended: the page ends it again, so that a reload shows the game as the player left it. The
  // replay comes before any input of the player's; a closing screen held after one is the
  // player's to end.
  let endWhenHeld = false;

  const wake = () => {
    if (program?.crossnumberWake) program.crossnumberWake();
  };

  const showFocusHint = () => {
    if (ended || document.body.classList.contains('closing')) return;
    // With the on-screen keys the keyboard's focus does not matter.
    // Nor does it while the player copies the link the page shows.
    const focused = document.activeElement === canvas || document.body.classList.contains('keys') ||
                    (document.activeElement && document.activeElement.closest('#notes') !== null);
    status.textContent = focused ? '' : 'Click the game to give it the keyboard.';
    status.className = focused ? '' : 'hint';
  };

  // ---------------------------------------------------------------- settings

  // Kept in the browser's storage; an unset choice follows the device.
  const setting = (name) => {
    try {
      const value = localStorage.getItem('crossnumber.' + name);
      return value === null ? null : value === 'on';
    } catch {
      return null;
    }
  };
  const keepSetting = (name, on) => {
    try {
      localStorage.setItem('crossnumber.' + name, on ? 'on' : 'off');
    } catch {
      // storage refused: the choice lasts for this visit
    }
  };
  const showKeysBox = document.getElementById('show-keys');
  const wholePixelsBox = document.getElementById('whole-pixels');
  const closeUpBox = document.getElementById('close-up');
  const touchScreen = () => matchMedia('(pointer: coarse)').matches || matchMedia('(any-pointer: coarse)').matches ||
                            navigator.maxTouchPoints > 0;

  // ---------------------------------------------------------------- the canvas's size

  // The picture as large as its place allows, laid out by the program in device pixels:
  // whole factors where they fill the place well, else a smooth fit.
  const canvasPlace = document.getElementById('place');
  // The picture's size in device pixels, as the program laid it out, shown in CSS pixels; and the
  // part of the 640 x 480 picture it shows (left, top, width, height), all of it but for the
  // board's close-up.
  const sizeCanvas = (pictureWidth, pictureHeight, region = [0, 0, 640, 480]) => {
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = pictureWidth / ratio + 'px';
    canvas.style.height = pictureHeight / ratio + 'px';
    canvas.dataset.region = region.join(' ');
  };
  hooks.crossnumberPictureSize = sizeCanvas;
  // Where the whole picture would show an open cell smaller than this, in CSS pixels, a board in
  // play shows its close-up: the part of the picture that holds the grid, enlarged.
  const fingerSide = 44;
  const layoutCanvas = () => {
    const width = canvasPlace.clientWidth;
    const height = canvasPlace.clientHeight;
    // No room at all: no picture, until there is room again.
    if (width <= 0 || height <= 0) {
      canvas.style.width = canvas.style.height = '0px';
      return;
    }
    // Drawn at the device's own pixels; the program keeps a place too large for a canvas within
    // its limit, and the picture then shows smaller.
    const ratio = window.devicePixelRatio || 1;
    const placed = running && program._crossnumber_placeCanvas(Math.floor(width * ratio), Math.floor(height * ratio),
                                                              wholePixelsBox.checked ? 1 : 0,
                                                              closeUpBox.checked ? fingerSide * ratio : 0);
    if (!placed) {
      const pictureWidth = Math.min(width, (height * 4) / 3) * ratio;
      sizeCanvas(pictureWidth, (pictureWidth * 3) / 4);
    }
    wake();
  };

  const showKeys = (on) => {
    showKeysBox.checked = on;
    document.body.classList.toggle('keys', on);
    showFocusHint();
  };
  showKeys(setting('keys') ?? touchScreen());
  wholePixelsBox.checked = setting('wholePixels') ?? false;
  closeUpBox.checked = setting('closeUp') ?? touchScreen();
  // A setting changed, the game has the keyboard again.
  showKeysBox.addEventListener('change', () => {
    keepSetting('keys', showKeysBox.checked);
    showKeys(showKeysBox.checked);
    canvas.focus();
  });
  // The game has the keyboard again before the layout, so that the focus hint, gone by then,
  // does not narrow the place the picture is laid out in.
  wholePixelsBox.addEventListener('change', () => {
    keepSetting('wholePixels', wholePixelsBox.checked);
    canvas.focus();
    layoutCanvas();
  });
  closeUpBox.addEventListener('change', () => {
    keepSetting('closeUp', closeUpBox.checked);
    layoutCanvas();
    canvas.focus();
  });

  // ---------------------------------------------------------------- full screen

  // The whole page full screen, the picture refitted to it; Escape or the back gesture leaves,
  // as the browser provides. The button is hidden where the browser cannot do it.
  const fullScreenButton = document.getElementById('full-screen');
  const fullScreenPossible = () => document.fullscreenEnabled === true && !!document.documentElement.requestFullscreen;
  const toggleFullScreen = () => {
    if (!fullScreenPossible()) return;
    const request = document.fullscreenElement ? document.exitFullscreen()
                                               : document.documentElement.requestFullscreen({ navigationUI: 'hide' });
    Promise.resolve(request).catch(() => {}).finally(() => canvas.focus());
  };
  fullScreenButton.hidden = !fullScreenPossible();
  fullScreenButton.addEventListener('click', toggleFullScreen);
  document.addEventListener('fullscreenchange', () => {
    fullScreenButton.setAttribute('aria-pressed', document.fullscreenElement ? 'true' : 'false');
    layoutCanvas();
  });

  // ---------------------------------------------------------------- on-screen keys

  // Each button sends the key text of its keyboard key (a character code, or 0 and a scan
  // code) into the same queue as the keyboard: the program gives each button, by the name it
  // carries, the key its command is bound to.
  hooks.crossnumberOnScreenKey = (name, code, scan) => {
    for (const button of document.querySelectorAll(`#keys button[data-key="${name}"]`)) {
      button.dataset.code = code;
      button.dataset.scan = scan;
    }
  };
  const pressOnScreenKey = (button) => {
    if (!running || button.dataset.code === undefined) return;
    endWhenHeld = false;
    program._crossnumber_pressKey(Number(button.dataset.code), Number(button.dataset.scan || 0));
    wake();
  };
  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    // Keeps the focus where it is and the page from zooming or selecting on a tap.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => pressOnScreenKey(button));
  }

  // ---------------------------------------------------------------- text for screen readers

  // One paragraph per line of the screen's text, made as lines arrive; a line the screen no
  // longer has is emptied.
  const screenText = document.getElementById('screen-text');
  const textRows = [];
  hooks.crossnumberShowTextRow = (row, text) => {
    if (row < 1) return;
    while (textRows.length < row) {
      const line = document.createElement('p');
      screenText.append(line);
      textRows.push(line);
    }
    textRows[row - 1].textContent = text;
  };

  // The polite live region: each line a paragraph of its own. What is said in the same turn of
  // the page's events is added to what was said before it, else it replaces it.
  const announcement = document.getElementById('announcement');
  let announced = false;
  let sameTurn = false;
  const announce = (text) => {
    const lines = text.split('\n').map((words) => {
      const line = document.createElement('p');
      line.textContent = words;
      return line;
    });
    if (sameTurn) {
      announcement.append(...lines);
      return;
    }
    sameTurn = true;
    queueMicrotask(() => { sameTurn = false; });
    // The same words again must still change the region, or they are not read.
    announced = !announced;
    if (announced) lines[lines.length - 1].textContent += '\u00a0';
    announcement.replaceChildren(...lines);
  };
  hooks.crossnumberAnnounce = announce;

  const lockBits = (event) => Object.entries(lockBitOf).reduce(
    (bits, [lock, bit]) => bits | (event.getModifierState(lock) ? bit : 0), 0);

  const onKeyDown = (event) => {
    // Keys with the Meta (Command, Windows) key are the browser's and the desktop's.
    if (!running || event.metaKey || event.isComposing || event.keyCode === 229) return;
    endWhenHeld = false;
    const place = places[event.code] || 0;
    const letter = /^[a-zA-Z]$/.test(event.key) ? event.key.toLowerCase().charCodeAt(0) - 97 : -1;
    const characters = Array.from(event.key);
    const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    // AltGr gives the layout's third characters, not Ctrl+Alt combinations.
    const altGraph = event.getModifierState('AltGraph');
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey && !altGraph ? 2 : 0) |
                      (event.altKey && !altGraph ? 4 : 0) | (event.repeat ? 8 : 0);
    const reads = program._crossnumber_keyDown(place, letter, modifiers, character, lockBits(event));
    // F11 keeps the browser's own full screen; Alt+Enter, which browsers leave alone, asks for
    // the page's. The host's other keys (undo, redo) are kept from the browser.
    const fullScreenKey = reads === 2 && event.code !== 'F11';
    if (fullScreenKey) toggleFullScreen();
    if (reads === 1 || reads === 3 || fullScreenKey) event.preventDefault();
    wake();
  };

  const onKeyUp = (event) => {
    if (running) program._crossnumber_keyUp(places[event.code] || 0);
  };

  const onFocusChange = () => {
    if (running) program._crossnumber_focusChanged(document.activeElement === canvas ? 1 : 0);
    // Once the focus has arrived where it goes (during a blur it is nowhere yet).
    queueMicrotask(showFocusHint);
  };

  canvas.addEventListener('keydown', onKeyDown);
  canvas.addEventListener('keyup', onKeyUp);
  canvas.addEventListener('focus', onFocusChange);
  canvas.addEventListener('blur', onFocusChange);
  canvas.addEventListener('mousedown', () => canvas.focus());

  // A touch, a pen or the mouse's main button on the picture: a press at that point, in the pixels
  // the program laid the picture out in. The page neither scrolls nor zooms on it.
  canvas.style.touchAction = 'none';
  canvas.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary || event.button !== 0) return;
    event.preventDefault();
    canvas.focus();
    if (!running) return;
    const rect = canvas.getBoundingClientRect();
    if (rect.width <= 0 || rect.height <= 0) return;
    endWhenHeld = false;
    program._crossnumber_pointerPress(event.clientX - rect.left, event.clientY - rect.top, rect.width, rect.height);
    wake();
  });
  window.addEventListener('resize', layoutCanvas);
  if (window.ResizeObserver) new ResizeObserver(layoutCanvas).observe(canvasPlace);
  document.addEventListener('visibilitychange', wake);

  // The program exists from here: it lays the picture out.
  hooks.crossnumberStarted = (lockBits) => {
    lockBitOf = lockBits;
    layoutCanvas();
  };

  const playAgain = document.getElementById('again');
  playAgain.addEventListener('click', () => playAgainFresh());

  // The closing screen stays until a key or a tap: the line beside the picture says so.
  hooks.crossnumberFinalScreenHeld = () => {
    if (endWhenHeld) {
      endWhenHeld = false;
      // Once the program waits for the key: a press made while the closing screen shows.
      queueMicrotask(() => {
        if (!running) return;
        program._crossnumber_pressKey(32, 0);
        wake();
      });
      return;
    }
    document.body.classList.add('closing');
    status.className = 'closing';
    status.textContent = 'Tap or press any key to end the game.';
    announce(status.textContent);
  };

  hooks.crossnumberEnded = (code) => {
    running = false;
    ended = true;
    keptGameEnded();
    document.body.classList.remove('closing');
    document.body.classList.add('ended');
    status.className = 'ended';
    status.textContent = code === 0 ? 'The game has ended.' : 'The game stopped after an error.';
    announce(status.textContent);
    playAgain.hidden = false;
    playAgain.focus();
  };

  hooks.onAbort = () => {
    running = false;
    ended = true;
    status.className = 'ended';
    status.textContent = 'The game could not run in this browser.';
  };

  // ---------------------------------------------------------------- keeping the game

  // The page keeps the program's journal in the browser's storage after every input and starts
  // the program with it on the next load, so that a reload, a closed tab or a discarded one
  // shows the screen the player left. The address can ask for a puzzle by its id or for the
  // daily puzzle; the game it replaces stays one step back. The header shows the puzzle's id
  // and shares it; the lines beside the picture say what the page did with the kept game and
  // when every total holds. keeping.js holds the parts that need no program.
  const keeping = globalThis.crossnumberKeeping;
  const keeper = keeping.openKeeping(keeping.browserStorage(), keeping.newTabName());
  const puzzleName = document.getElementById('puzzle-name');
  const shareButton = document.getElementById('share');
  const answerWordBox = document.getElementById('answer-word');
  const notesLine = document.getElementById('notes');

  // The page's own buttons leave the keyboard with the game, as the on-screen keys do.
  const keepFocusOnPress = (button) => button.addEventListener('pointerdown', (event) => event.preventDefault());

  // The game of the program now running, as the page keeps it.
  let game = keeping.blankGame();
  // The date of the daily puzzle last asked for, to link a daily puzzle by its date.
  let askedDaily = { daily: 0, date: '' };
  let pendingDailyDate = '';

  // The page's lines, by what they are about; each is text only (ids from the address among
  // them are never markup), with a link to copy or a button where it offers one. A new line is
  // also said to screen readers.
  const notes = new Map();
  const showNotes = () => {
    // (No destructuring here: the build's JavaScript optimiser mangles it.)
    const parts = [];
    notes.forEach((shown, kind) => {
      const part = document.createElement('span');
      part.className = kind;
      part.textContent = shown.text;
      if (shown.link) {
        const link = document.createElement('input');
        link.readOnly = true;
        link.value = shown.link;
        link.setAttribute('aria-label', 'Link to the puzzle');
        link.addEventListener('focus', () => link.select());
        part.append(' ', link);
      }
      // The button first: a long line is cut at the legend's size, and the button stays in it.
      if (shown.action) {
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = shown.action.label;
        keepFocusOnPress(button);
        button.addEventListener('click', () => {
          shown.action.run();
          canvas.focus();
        });
        part.prepend(button, ' ');
      }
      parts.push(part);
    });
    notesLine.replaceChildren(...parts);
    notesLine.title = [...notes.values()].map((shown) => shown.text + (shown.link ? ' ' + shown.link : '')).join(' · ');
  };
  const note = (kind, text, extra = {}) => {
    const link = extra.link || '';
    const action = extra.action || null;
    const before = notes.get(kind);
    if (!text) {
      if (!before) return;
      notes.delete(kind);
    } else {
      if (before && before.text === text && before.link === link &&
          (before.action && before.action.label) === (action && action.label)) return;
      notes.set(kind, { text, link, action });
      announce(text);
    }
    showNotes();
  };

  const keptProblems = {
    'unreadable': 'A kept game could not be read and was set aside; a new game starts.',
    'too-large': 'A kept game was too large to restore and was set aside; a new game starts.',
    'other-version': 'A game kept by another version of the page was set aside; a new game starts.',
  };
  const notKept = 'Progress won\'t be kept: this browser gives the page no storage.';

  // Stores the game as it stands, and says so when it could not.
  const keep = () => {
    const outcome = keeper.save(game);
    if (outcome === 'saved') note('keeping', '');
    else if (outcome === 'failed') note('keeping', notKept);
    else if (outcome === 'too-large') note('keeping', 'This game has grown too long to keep; progress from here won\'t be kept.');
  };

  // The game one step back, offered while there is one and this tab keeps the game.
  const showGameAction = () => {
    const offered = !keeper.keptElsewhere() && keeper.previous() !== null;
    note('back', offered ? 'Your other game is one step back.' : '', { action: { label: 'Back to your game', run: backToOtherGame } });
  };

  const showPuzzle = () => {
    // The words before the id go on touch screens, for room; the title keeps the whole name.
    const word = game.puzzle === '' ? '' : game.daily > 0 ? `Daily #${game.daily} · puzzle ` : 'Puzzle ';
    const name = game.puzzle;
    const wordPart = document.createElement('span');
    wordPart.className = 'word';
    wordPart.textContent = word;
    puzzleName.replaceChildren(wordPart, name);
    puzzleName.title = word + name;
    shareButton.disabled = game.puzzle === '';
  };

  const showAnswerWord = () => note('answer', game.holds && answerWordBox.checked
    ? 'Every total holds: a right answer, even where it differs from the Solution' : '');

  // ---------------------------------------------------------------- the program

  // The arguments the running program was started with.
  let startedArguments = [];

  const stopProgram = () => {
    if (program) {
      // Its sleeps never end from here: no timer of its own wakes it, and the page forgets it.
      program.crossnumberStopped = true;
      if (program.crossnumberWake) program.crossnumberWake();
    }
    program = null;
    running = false;
  };

  // A fresh instance of the compiled program with these arguments, the picture and its text as
  // at the page's start.
  const startProgram = (args = []) => {
    stopProgram();
    ended = false;
    endWhenHeld = false;
    startedArguments = args;
    document.body.classList.remove('closing', 'ended');
    status.textContent = '';
    status.className = '';
    playAgain.hidden = true;
    screenText.replaceChildren();
    textRows.length = 0;
    const instance = {
      ...hooks,
      canvas,
      arguments: args,
      // Every instance from the one module the page compiled at its start.
      instantiateWasm: (imports, receive) => {
        window.crossnumberCode.then((code) => WebAssembly.instantiate(code, imports)
          .then((made) => receive(made, code)))
          .catch((error) => instance.onAbort(error));
        return {};
      },
      // The instance takes the page's events from here: its main() runs straight after.
      onRuntimeInitialized: () => {
        program = instance;
        running = true;
      },
    };
    const made = createCrossnumber(instance);
    showFocusHint();
    return made;
  };

  // Starts the game given, with the arguments that bring it about.
  const play = (next, args) => {
    game = next;
    showPuzzle();
    showAnswerWord();
    startProgram(args);
  };

  // What the address asks for, dealt as the first puzzle after the title; a game in progress
  // goes one step back. The address is then cleared, so that a reload keeps the new game.
  const askedForByAddress = () => {
    const asked = keeping.readAddress(location.hash, new Date());
    if (asked.kind !== 'none') history.replaceState(null, '', location.pathname + location.search);
    return asked;
  };
  const dealAsked = (asked) => {
    if (asked.kind === 'bad') {
      note('start', 'No puzzle has the id "' + asked.asked + '"; this is a puzzle from the clock.');
      return false;
    }
    // The puzzle of the game in progress: that game goes on (a link opened twice wipes nothing).
    const same = keeping.inProgress(game) &&
      (asked.kind === 'puzzle' ? asked.id.toUpperCase() === game.puzzle.toUpperCase()
                               : game.daily > 0 && asked.date === game.date);
    if (same) return false;
    if (keeper.keepPrevious(game)) showGameAction();
    pendingDailyDate = asked.kind === 'daily' ? asked.date : '';
    note('start', '');
    play(keeping.blankGame(), keeping.startArguments(asked));
    keep();
    return true;
  };

  // On load: the address's puzzle, else the kept game, else a game from the clock.
  const startKeptGame = () => {
    const loaded = keeper.load();
    if (loaded.problem === 'unavailable') note('keeping', notKept);
    else if (loaded.problem) note('kept', keptProblems[loaded.problem]);
    if (loaded.game) game = loaded.game;
    const asked = askedForByAddress();
    if (asked.kind !== 'none' && dealAsked(asked)) {
      keeper.claim(game);
      return;
    }
    if (game.journal !== '') {
      askedDaily = { daily: game.daily, date: game.date };
      play(game, ['--journal', game.journal]);
      endWhenHeld = game.ended;
    } else {
      play(keeping.blankGame(), []);
    }
    // From here this tab keeps the game; an older tab learns so from the storage event.
    if (keeper.available() && keeper.claim(game) === 'failed') note('keeping', notKept);
  };

  hooks.crossnumberJournalChanged = (text) => {
    game.journal = text;
    keep();
  };

  hooks.crossnumberPuzzleDealt = (id, daily) => {
    if (daily > 0 && pendingDailyDate !== '') askedDaily = { daily, date: pendingDailyDate };
    pendingDailyDate = '';
    game.puzzle = id;
    game.daily = daily;
    game.date = daily > 0 && askedDaily.daily === daily ? askedDaily.date : '';
    game.solutionOpened = false;
    game.holds = false;
    showPuzzle();
    showAnswerWord();
    note('share', '');
    keep();
  };

  hooks.crossnumberAnswerHolds = (holds) => {
    game.holds = holds;
    showAnswerWord();
  };

  hooks.crossnumberSolutionOpened = () => {
    game.solutionOpened = true;
  };

  // Undo and redo: a fresh program replays the journal the old one hands over.
  // An empty text follows a kept journal the program could not replay: a fresh game.
  hooks.crossnumberRestart = (text) => {
    if (text === '') {
      game = keeping.blankGame();
      keep();
      play(game, []);
      return;
    }
    game.journal = text;
    game.ended = false;
    keep();
    play(game, ['--journal', text]);
  };

  // The start argument was refused (a bad id or date, a journal the program cannot replay); the
  // program runs from the clock. A kept journal it refused is set aside, not offered again.
  hooks.crossnumberStartRefused = (reason) => {
    const fromJournal = startedArguments[0] === '--journal';
    if (fromJournal) {
      note('kept', 'The kept game could not be restored (' + reason + '); it was set aside and a new game starts.');
      keeper.setAside(keeping.recordText(game, ''));
      game = keeping.blankGame();
      showPuzzle();
      keep();
    } else {
      note('start', reason + '; this is a puzzle from the clock.');
    }
  };

  const keptGameEnded = () => {
    game.ended = true;
    keep();
  };

  // Play again after the end: a fresh game; the finished one is not kept.
  const playAgainFresh = () => {
    game = keeping.blankGame();
    keep();
    play(game, []);
  };

  document.getElementById('undo').addEventListener('click', () => {
    if ((running || ended) && program?._crossnumber_undo) program._crossnumber_undo();
    canvas.focus();
  });
  document.getElementById('redo').addEventListener('click', () => {
    if ((running || ended) && program?._crossnumber_redo) program._crossnumber_redo();
    canvas.focus();
  });
  for (const id of ['undo', 'redo', 'share', 'today']) keepFocusOnPress(document.getElementById(id));

  document.getElementById('today').addEventListener('click', (event) => {
    event.preventDefault();
    dealAsked({ kind: 'daily', date: keeping.localDate(new Date()) });
    canvas.focus();
  });
  window.addEventListener('hashchange', () => {
    const asked = askedForByAddress();
    if (asked.kind !== 'none') dealAsked(asked);
  });

  const takeGameBack = () => {
    if (keeper.claim(game) === 'saved') note('tabs', '');
    showGameAction();
  };

  function backToOtherGame() {
    const back = keeper.swapPrevious(game);
    if (!back) return;
    showGameAction();
    askedDaily = { daily: back.daily, date: back.date };
    note('start', '');
    play(back, back.journal === '' ? [] : ['--journal', back.journal]);
    keep();
  }

  // Another tab's write: from now on that tab keeps the game, and this one says so.
  window.addEventListener('storage', (event) => {
    if (!keeper.otherTabWrote(event)) return;
    note('tabs', 'This game is open in a newer tab, which keeps its progress; moves here are not kept.',
      { action: { label: 'Keep this tab\'s game', run: takeGameBack } });
    showGameAction();
  });

  shareButton.addEventListener('click', async () => {
    if (game.puzzle === '') return;
    const data = keeping.shareData(game, location.href);
    const outcome = await keeping.share(data, navigator);
    if (outcome === 'copied') note('share', 'The link is copied: ' + data.text + ' ' + data.url);
    else if (outcome === 'shown') note('share', 'Copy this link:', { link: data.url });
    else note('share', '');
    // The link shown is selected for copying by hand; else the game has the keyboard again.
    const link = notesLine.querySelector('.share input');
    if (outcome === 'shown' && link) link.focus();
    else canvas.focus();
  });

  // With a mouse the puzzle's line sits under the title and the word's setting among the
  // others. On a touch screen held upright the setting goes beside the legend, keeping the
  // header short; held sideways (or in a short window) the line, setting and all, is a narrow
  // column between the picture and the keys, where a picture limited by the height leaves room.
  const answerSetting = document.getElementById('answer-setting');
  const closeUpSetting = document.getElementById('close-up-setting');
  const footerSettings = document.getElementById('footer-settings');
  const puzzleBar = document.getElementById('puzzle-bar');
  const coarsePointer = matchMedia('(pointer: coarse)');
  const sideways = matchMedia('(orientation: landscape) and (pointer: coarse), (orientation: landscape) and (max-height: 500px)');
  const footer = document.querySelector('footer');
  const placePuzzleLine = () => {
    if (sideways.matches) {
      // The lines under the game share the top of such a screen with the title: the page's own
      // lines go into the column too.
      document.getElementById('stage').insertBefore(puzzleBar, document.getElementById('keys'));
      puzzleBar.append(answerSetting, closeUpSetting, notesLine);
    } else {
      document.querySelector('header').append(puzzleBar);
      footer.prepend(notesLine);
      if (coarsePointer.matches) {
        footerSettings.append(answerSetting, closeUpSetting);
      } else {
        document.getElementById('settings').insertBefore(answerSetting, fullScreenButton);
        document.getElementById('settings').insertBefore(closeUpSetting, fullScreenButton);
      }
    }
    layoutCanvas();
  };
  placePuzzleLine();
  coarsePointer.addEventListener('change', placePuzzleLine);
  sideways.addEventListener('change', placePuzzleLine);
  answerWordBox.checked = setting('answerWord') ?? true;
  answerWordBox.addEventListener('change', () => {
    keepSetting('answerWord', answerWordBox.checked);
    showAnswerWord();
    canvas.focus();
  });

  startKeptGame();
  showGameAction();

  // ---------------------------------------------------------------- offline

  // The service worker keeps the page's files, so that the game starts again without a network.
  // Registered once the page has loaded: registering costs the main thread a millisecond or
  // more, which the first frame need not wait for.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  }

  layoutCanvas();
  canvas.focus();
  showFocusHint();
})();
