// The page's side of the browser host: the canvas's size, its keyboard focus and its key events.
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
    if (ended) return;
    const focused = document.activeElement === canvas;
    status.textContent = focused ? '' : 'Click the game to give it the keyboard.';
    status.className = focused ? '' : 'hint';
  };

  // The largest whole CSS scale at which the picture fits its place on the page.
  const fit = () => {
    const place = canvas.parentElement;
    const scale = Math.max(1, Math.floor(Math.min(place.clientWidth / 640, place.clientHeight / 480)));
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
    Module.crossnumberPictureScale = Math.min(8, Math.max(1, Math.round(scale * (window.devicePixelRatio || 1))));
    if (running) {
      Module._crossnumber_canvasResized();
      wake();
    }
  };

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
    if (Module._crossnumber_keyDown(place, letter, modifiers, character, lockBits(event))) event.preventDefault();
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
  window.addEventListener('resize', fit);
  document.addEventListener('visibilitychange', wake);

  Module.onRuntimeInitialized = () => {
    running = true;
  };

  Module.crossnumberEnded = (code) => {
    running = false;
    ended = true;
    document.body.classList.add('ended');
    status.className = 'ended';
    status.textContent = code === 0 ? 'The game has ended. Reload the page to play again.'
                                    : 'The game stopped after an error. Reload the page to play again.';
  };

  Module.onAbort = () => {
    running = false;
    ended = true;
    status.className = 'ended';
    status.textContent = 'The game could not run in this browser.';
  };

  fit();
  canvas.focus();
  showFocusHint();
})();
