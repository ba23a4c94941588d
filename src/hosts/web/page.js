// The page's side of the browser host: the canvas's size, its keyboard focus, its key and pointer events,
// the on-screen keys, full screen, the screen's text for screen readers, the settings and the
// offline cache.
// The program and the key table live in the compiled code; this part reads the page's events
// and hands them on.

(() => {
  const canvas = document.getElementById('screen');
  const status = document.getElementById('status');
  Module.canvas = canvas;

  // KeyboardEvent.code to the key's USB HID usage, the numbering of the key table. Keys not
  // listed give their character by the layout (KeyboardEvent.key).
  const places = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, CapsLock: 57,
    F1: 58, F2: 59, F3: 60, F4: 61, F5: 62, F6: 63, F7: 64, F8: 65, F9: 66, F10: 67, F11: 68, F12: 69,
    ScrollLock: 71, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78,
    ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumLock: 83,
    NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87, NumpadEnter: 88,
    Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94, Numpad7: 95,
    Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99,
    ControlLeft: 224, ShiftLeft: 225, AltLeft: 226, MetaLeft: 227, OSLeft: 227,
    ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231, OSRight: 231,
  };
  for (let i = 0; i < 26; ++i) places['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; ++i) places['Digit' + i] = 29 + i;
  places.Digit0 = 39;

  let running = false;
  let ended = false;

  const wake = () => {
    if (Module.crossnumberWake) Module.crossnumberWake();
  };

  const showFocusHint = () => {
    if (ended || document.body.classList.contains('closing')) return;
    // With the on-screen keys the keyboard's focus does not matter.
    const focused = document.activeElement === canvas || document.body.classList.contains('keys');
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
  const touchScreen = () => matchMedia('(pointer: coarse)').matches || matchMedia('(any-pointer: coarse)').matches ||
                            navigator.maxTouchPoints > 0;

  // ---------------------------------------------------------------- the canvas's size

  // The picture as large as its place allows, laid out by the program in device pixels:
  // whole factors where they fill the place well, else a smooth fit.
  const canvasPlace = document.getElementById('place');
  // The picture's size in device pixels, as the program laid it out, shown in CSS pixels.
  const sizeCanvas = (pictureWidth, pictureHeight) => {
    const ratio = window.devicePixelRatio || 1;
    canvas.style.width = pictureWidth / ratio + 'px';
    canvas.style.height = pictureHeight / ratio + 'px';
  };
  Module.crossnumberPictureSize = sizeCanvas;
  const layoutCanvas = () => {
    const width = canvasPlace.clientWidth;
    const height = canvasPlace.clientHeight;
    if (width <= 0 || height <= 0) return;
    // Drawn at the device's own pixels; the program keeps a place too large for a canvas within
    // its limit, and the picture then shows smaller.
    const ratio = window.devicePixelRatio || 1;
    const placed = running && Module._crossnumber_placeCanvas(Math.floor(width * ratio), Math.floor(height * ratio),
                                                              wholePixelsBox.checked ? 1 : 0);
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
  // A setting changed, the game has the keyboard again.
  showKeysBox.addEventListener('change', () => {
    keepSetting('keys', showKeysBox.checked);
    showKeys(showKeysBox.checked);
    canvas.focus();
  });
  wholePixelsBox.addEventListener('change', () => {
    keepSetting('wholePixels', wholePixelsBox.checked);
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
  // code) into the same queue as the keyboard.
  const pressOnScreenKey = (button) => {
    if (!running) return;
    Module._crossnumber_pressKey(Number(button.dataset.code), Number(button.dataset.scan || 0));
    wake();
  };
  for (const button of document.querySelectorAll('#keys button')) {
    // Keeps the focus where it is and the page from zooming or selecting on a tap.
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => pressOnScreenKey(button));
  }

  // ---------------------------------------------------------------- text for screen readers

  // One paragraph per line of the screen's text, made as lines arrive; a line the screen no
  // longer has is emptied.
  const screenText = document.getElementById('screen-text');
  const textRows = [];
  Module.crossnumberShowTextRow = (row, text) => {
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
  Module.crossnumberAnnounce = announce;

  const lockBits = (event) =>
    (event.getModifierState('NumLock') ? 32 : 0) | (event.getModifierState('CapsLock') ? 64 : 0) |
    (event.getModifierState('ScrollLock') ? 16 : 0);

  const onKeyDown = (event) => {
    // Keys with the Meta (Command, Windows) key are the browser's and the desktop's.
    if (!running || event.metaKey || event.isComposing || event.keyCode === 229) return;
    const place = places[event.code] || 0;
    const letter = /^[a-zA-Z]$/.test(event.key) ? event.key.toLowerCase().charCodeAt(0) - 97 : -1;
    const characters = Array.from(event.key);
    const character = characters.length === 1 ? characters[0].codePointAt(0) : 0;
    // AltGr gives the layout's third characters, not Ctrl+Alt combinations.
    const altGraph = event.getModifierState('AltGraph');
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey && !altGraph ? 2 : 0) |
                      (event.altKey && !altGraph ? 4 : 0) | (event.repeat ? 8 : 0);
    const reads = Module._crossnumber_keyDown(place, letter, modifiers, character, lockBits(event));
    // F11 keeps the browser's own full screen; Alt+Enter, which browsers leave alone, asks for
    // the page's. The host's other keys (undo, redo) are kept from the browser.
    const fullScreenKey = reads === 2 && event.code !== 'F11';
    if (fullScreenKey) toggleFullScreen();
    if (reads === 1 || reads === 3 || fullScreenKey) event.preventDefault();
    wake();
  };

  const onKeyUp = (event) => {
    if (running) Module._crossnumber_keyUp(places[event.code] || 0);
  };

  const onFocusChange = () => {
    if (running) Module._crossnumber_focusChanged(document.activeElement === canvas ? 1 : 0);
    showFocusHint();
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
    Module._crossnumber_pointerPress(event.clientX - rect.left, event.clientY - rect.top, rect.width, rect.height);
    wake();
  });
  window.addEventListener('resize', layoutCanvas);
  if (window.ResizeObserver) new ResizeObserver(layoutCanvas).observe(canvasPlace);
  document.addEventListener('visibilitychange', wake);

  Module.onRuntimeInitialized = () => {
    running = true;
  };
  // The program exists from here: it lays the picture out.
  Module.crossnumberStarted = () => layoutCanvas();

  const playAgain = document.getElementById('again');
  playAgain.addEventListener('click', () => location.reload());

  // The closing screen stays until a key or a tap: the line beside the picture says so.
  Module.crossnumberFinalScreenHeld = () => {
    document.body.classList.add('closing');
    status.className = 'closing';
    status.textContent = 'Tap or press any key to end the game.';
    announce(status.textContent);
  };

  Module.crossnumberEnded = (code) => {
    running = false;
    ended = true;
    document.body.classList.remove('closing');
    document.body.classList.add('ended');
    status.className = 'ended';
    status.textContent = code === 0 ? 'The game has ended.' : 'The game stopped after an error.';
    announce(status.textContent);
    playAgain.hidden = false;
    playAgain.focus();
  };

  Module.onAbort = () => {
    running = false;
    ended = true;
    status.className = 'ended';
    status.textContent = 'The game could not run in this browser.';
  };

  // ---------------------------------------------------------------- offline

  // The service worker keeps the page's files, so that the game starts again without a network.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  layoutCanvas();
  canvas.focus();
  showFocusHint();
})();
