// GLIMMET Crossnumber in a browser page: the same program as the window's, on the canvas host.

#include <emscripten.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "hosts/web/WebHost.h"
#include "game/GameController.h"
#include "game/GameKeys.h"
#include "game/ScreenSpeech.h"
#include "machine/KeyTable.h"

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_ended, (int status), { Module.crossnumberEnded(status); });

// Tells the page that the program is there to take its events.
EM_JS(void, crossnumber_started, (), { Module.crossnumberStarted(); });

// Has the page's live region say the text, politely; lines are separated by '\n'.
EM_JS(void, crossnumber_announce, (const char* text), { Module.crossnumberAnnounce(UTF8ToString(text)); });

namespace crossnumber {
namespace {

// The whole program. The page's events reach its host while the program waits.
struct Program {
    Program() {
        host.setScreenTextReader([this](const DisplayMemory& display) { return screenTextLines(display, game.phase()); });
        host.setScreenObserver([this](const DisplayMemory& display) {
            const std::string said = announcer.screenChanged(display, game);
            if (!said.empty()) crossnumber_announce(said.c_str());
        });
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WebHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
    ScreenAnnouncer announcer;
};

// The one running program, for the page's event handlers.
std::unique_ptr<Program> program;

int run() {
    try {
        program = std::make_unique<Program>();
        crossnumber_started();
        program->game.run();
    } catch (const ProgramEnd& end) {
        return end.status;
    } catch (const std::bad_alloc&) {
        std::cerr << "crossnumber: out of memory\n";
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace crossnumber

// The page's events. Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 repeat.
extern "C" {

// Returns 1 when the game reads the key, which the page then keeps from the browser (Space and
// the arrows would scroll, "/" opens the quick find); 2 for the keys that toggle full screen
// (F11, Alt+Enter), which the page handles; 0 for every other key, which keeps its browser meaning.

EMSCRIPTEN_KEEPALIVE int crossnumber_keyDown(int place, int layoutLetter, int modifiers, int character, int locks) {
    using namespace crossnumber;
    if (!program) return 0;
    WebKeyEvent event;
    event.stroke = {place, layoutLetter, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                    (modifiers & 8) != 0};
    event.character = character > 0 ? static_cast<char32_t>(character) : 0;
    event.locks = static_cast<std::uint8_t>(locks);
    if (translateKeyStroke(event.stroke, program->host.keyboardFlags()).togglesFullscreen) {
        program->host.keyDown(event);  // held-key and lock tracking as for every key
        return 2;
    }
    int reads = 0;
    for (const KeyText& key : program->host.keyDown(event)) reads |= gameReadsKey(key) ? 1 : 0;
    return reads;
}

// A key of the page's own buttons: a character code, or 0 and a scan code.
EMSCRIPTEN_KEEPALIVE void crossnumber_pressKey(int code, int scanCode) {
    using namespace crossnumber;
    if (!program || code < 0 || code > 255 || scanCode < 0 || scanCode > 255) return;
    KeyText key(1, static_cast<char>(code));
    if (code == 0) key += static_cast<char>(scanCode);
    program->host.pressOnScreenKey(key);
}

// A press of the pointer on the canvas, in the pixels of the place given to crossnumber_placeCanvas,
// from the canvas's top-left corner.
EMSCRIPTEN_KEEPALIVE void crossnumber_pointerPress(double x, double y) {
    if (crossnumber::program) crossnumber::program->host.pointerPress(x, y);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_keyUp(int place) {
    if (crossnumber::program) crossnumber::program->host.keyUp(place);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_focusChanged(int focused) {
    if (crossnumber::program) crossnumber::program->host.focusChanged(focused != 0);
}

// Lays the picture out in the canvas's place on the page (device pixels); the picture's size,
// width times 65536 plus height, or 0 before the program runs.
EMSCRIPTEN_KEEPALIVE int crossnumber_placeCanvas(int width, int height, int wholeFactorsOnly) {
    if (!crossnumber::program) return 0;
    const crossnumber::PictureLayout layout = crossnumber::program->host.placeCanvas(width, height, wholeFactorsOnly != 0);
    return layout.width * 65536 + layout.height;
}

}  // extern "C"

int main() {
    const int status = crossnumber::run();
    crossnumber_ended(status);
    return status;
}
