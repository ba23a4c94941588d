// GLIMMET Crossnumber in a browser page: the same program as the window's, on the canvas host.

#include <emscripten.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "machine/ScreenText.h"
#include "hosts/web/WebHost.h"
#include "game/GameController.h"

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_ended, (int status), { Module.crossnumberEnded(status); });

// Tells the page that the program is there to take its events.
EM_JS(void, crossnumber_started, (), { Module.crossnumberStarted(); });

// Has the page's live region say the text, politely.
EM_JS(void, crossnumber_announce, (const char* text), { Module.crossnumberAnnounce(UTF8ToString(text)); });

namespace crossnumber {
namespace {

// What a screen reader is told of the board: the cell under the cursor whenever the cursor
// moves to another cell or the cell shows something else (a digit typed, or blanked again).
class CursorAnnouncer {
public:
    explicit CursorAnnouncer(const GameController& game) : game_(game) {}

    void screenChanged(const DisplayMemory& display) {
        if (display.mode != DisplayMode::GraphicsMode) return;
        const BoardCell cell = game_.cursor().cell();
        const std::uint8_t shown = display.graphicsCharacter(cell.row, cell.column);
        const bool digit = shown >= '1' && shown <= '9';
        if (!digit && shown != lightShade) return;  // not on the board's open cell, or not drawn yet
        if (cell == announcedCell_ && shown == announcedCharacter_) return;
        announcedCell_ = cell;
        announcedCharacter_ = shown;
        // Board rows 7, 9, ... 15 and columns 7, 11, ... 23 are the grid's rows and columns 1 to 5.
        const std::string text = "Row " + std::to_string((cell.row - 5) / 2) + ", column " +
                                 std::to_string((cell.column - 3) / 4) + ": " +
                                 (digit ? std::string(1, static_cast<char>(shown)) : std::string("hidden"));
        crossnumber_announce(text.c_str());
    }

private:
    const GameController& game_;
    BoardCell announcedCell_{0, 0};
    std::uint8_t announcedCharacter_ = 0;
};

// The whole program. The page's events reach its host while the program waits.
struct Program {
    Program() {
        host.setScreenObserver([this](const DisplayMemory& display) { announcer.screenChanged(display); });
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    WebHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
    CursorAnnouncer announcer{game};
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
