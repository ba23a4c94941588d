// GLIMMET Crossnumber in a browser page: the same program as the window's, on the canvas host.

#include <emscripten.h>

#include <iostream>
#include <memory>
#include <new>

#include "display/KeyboardServices.h"
#include "display/ScreenServices.h"
#include "display/web/WebHost.h"
#include "game/GameController.h"

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_ended, (int status), { Module.crossnumberEnded(status); });

namespace crossnumber {
namespace {

// The whole program. The page's events reach its host while the program waits.
struct Program {
    WebHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
};

// The one running program, for the page's event handlers.
std::unique_ptr<Program> program;

// Whether the game acts on the key: the page then keeps it from the browser (Space and the
// arrows would scroll, "/" opens the quick find). Every other key keeps its browser meaning.
bool gameReadsKey(const KeyText& key) {
    const KeyText upper = upperCased(key);
    if (upper.size() == 1) {
        const char c = upper[0];
        return (c >= '1' && c <= '9') || c == ' ' || c == 'P' || c == '/' || c == '?' || c == 'Q';
    }
    constexpr char up = 72, left = 75, right = 77, down = 80;
    return upper.size() == 2 && upper[0] == '\0' && (upper[1] == up || upper[1] == left || upper[1] == right || upper[1] == down);
}

int run() {
    try {
        program = std::make_unique<Program>();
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

EMSCRIPTEN_KEEPALIVE int crossnumber_keyDown(int place, int layoutLetter, int modifiers, int character, int locks) {
    using namespace crossnumber;
    if (!program) return 0;
    WebKeyEvent event;
    event.stroke = {place, layoutLetter, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                    (modifiers & 8) != 0};
    event.character = character > 0 ? static_cast<char32_t>(character) : 0;
    event.locks = static_cast<std::uint8_t>(locks);
    int reads = 0;
    for (const KeyText& key : program->host.keyDown(event)) reads |= gameReadsKey(key) ? 1 : 0;
    return reads;
}

EMSCRIPTEN_KEEPALIVE void crossnumber_keyUp(int place) {
    if (crossnumber::program) crossnumber::program->host.keyUp(place);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_focusChanged(int focused) {
    if (crossnumber::program) crossnumber::program->host.focusChanged(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_canvasResized() {
    if (crossnumber::program) crossnumber::program->host.canvasResized();
}

}  // extern "C"

int main() {
    const int status = crossnumber::run();
    crossnumber_ended(status);
    return status;
}
