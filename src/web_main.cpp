// GLIMMET Crossnumber in a browser page: the same program as the window's, on the canvas platform.

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/GameKeys.h"
#include "hosts/core/GameRun.h"
#include "hosts/core/Journal.h"
#include "hosts/web/WebHost.h"
#include "machine/KeyTable.h"

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_ended, (int status), { Module.crossnumberEnded(status); });

// Tells the page that the program is there to take its events, with the bits of the lock byte
// that its key events report.
EM_JS(void, crossnumber_started, (int numLock, int capsLock, int scrollLock), {
    Module.crossnumberStarted({ NumLock: numLock, CapsLock: capsLock, ScrollLock: scrollLock });
});

// Gives the page's on-screen key of this name the key it sends: a character code, or 0 and a scan code.
EM_JS(void, crossnumber_onScreenKey, (const char* name, int code, int scanCode), {
    Module.crossnumberOnScreenKey(UTF8ToString(name), code, scanCode);
});

// The journal's events, to the handlers the page sets on each instance (page.js, "keeping the game").
EM_JS(void, crossnumber_journalChanged, (const char* text), {
    if (Module.crossnumberJournalChanged) Module.crossnumberJournalChanged(UTF8ToString(text));
});
EM_JS(void, crossnumber_puzzleDealt, (const char* id, int daily), {
    if (Module.crossnumberPuzzleDealt) Module.crossnumberPuzzleDealt(UTF8ToString(id), daily);
});
EM_JS(void, crossnumber_answerHolds, (int holds), {
    if (Module.crossnumberAnswerHolds) Module.crossnumberAnswerHolds(holds !== 0);
});
EM_JS(void, crossnumber_solutionOpened, (), {
    if (Module.crossnumberSolutionOpened) Module.crossnumberSolutionOpened();
});
EM_JS(void, crossnumber_restart, (const char* text), {
    if (Module.crossnumberRestart) Module.crossnumberRestart(UTF8ToString(text));
});
EM_JS(void, crossnumber_startRefused, (const char* reason), {
    if (Module.crossnumberStartRefused) Module.crossnumberStartRefused(UTF8ToString(reason));
});

namespace crossnumber {
namespace {

// The page, for its event handlers.
std::unique_ptr<WebHost> page;

// The page's on-screen keys, by the names its buttons carry, and the commands they give.
struct OnScreenKey {
    const char* name;
    GameCommand command;
};
constexpr std::array<OnScreenKey, 8> onScreenKeys{{
    {"blank", GameCommand::BlankCell},
    {"left", GameCommand::MoveLeft},
    {"up", GameCommand::MoveUp},
    {"down", GameCommand::MoveDown},
    {"right", GameCommand::MoveRight},
    {"solution", GameCommand::ShowSolution},
    {"new-puzzle", GameCommand::NewPuzzle},
    {"quit", GameCommand::Quit},
}};

void describeOnScreenKey(const std::string& name, const KeyText& key) {
    const auto code = static_cast<unsigned char>(key[0]);
    crossnumber_onScreenKey(name.c_str(), code, code == 0 ? static_cast<unsigned char>(key[1]) : 0);
}

// Each on-screen key sends the key the game's bindings give its command.
void describeOnScreenKeys() {
    for (char digit = '1'; digit <= '9'; ++digit) describeOnScreenKey(std::string("digit-") + digit, keyFor(GameCommand::TypeDigit, digit));
    for (const OnScreenKey& key : onScreenKeys) describeOnScreenKey(key.name, keyFor(key.command));
}

// The local date the page passes with --daily is the only date this program knows.
constexpr CalendarDate noDate{0, 0, 0};

// The game the page starts: ['--puzzle', ID], ['--daily', YYYY-MM-DD], ['--journal', TEXT], or
// nothing (from the clock). Anything else, or a bad value, is refused: from the clock then.
JournalRecord startOf(const std::vector<std::string_view>& arguments) {
    const auto refuse = [](const std::string& reason) {
        crossnumber_startRefused(reason.c_str());
        return JournalRecord{};
    };
    if (arguments.empty()) return {};
    if (arguments.size() != 2) return refuse("start arguments not understood: give --puzzle ID, --daily DATE or --journal TEXT");
    const std::string_view option = arguments[0];
    const std::string value(arguments[1]);
    if (option == "--journal") {
        JournalReading reading = readJournalText(value);
        if (!reading.record) return refuse(reading.error);
        return std::move(*reading.record);
    }
    StartRequest request;
    if (option == "--puzzle") {
        request.puzzleId = value;
    } else if (option == "--daily") {
        request.daily = true;
        request.dailyDate = value;
    } else {
        return refuse("start argument '" + std::string(option.substr(0, 40)) + "' not understood");
    }
    const StartChoice choice = chooseStart(request, noDate);
    if (!choice.start) return refuse(choice.error);
    return JournalRecord{*choice.start, {}, {}};
}

int run(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
    page = std::make_unique<WebHost>();
    Journal journal(startOf(arguments));
    SessionEvents events;
    events.puzzleDealt = [](const std::string& id, int daily) { crossnumber_puzzleDealt(id.c_str(), daily); };
    events.answerHolds = [](bool holds) { crossnumber_answerHolds(holds ? 1 : 0); };
    events.solutionOpened = [] { crossnumber_solutionOpened(); };
    events.journalChanged = [](const std::string& text) { crossnumber_journalChanged(text.c_str()); };
    events.refused = [](const std::string& reason) { crossnumber_startRefused(reason.c_str()); };
    // Every restart is a fresh instance, made by the page.
    events.restart = [](const std::string& text) { crossnumber_restart(text.c_str()); };
    describeOnScreenKeys();
    crossnumber_started(numLockBit, capsLockBit, scrollLockBit);
    return runGame(page->host(), &journal, std::move(events));
}

}  // namespace
}  // namespace crossnumber

// The page's events. Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 repeat.
extern "C" {

// What the page does with a key after the program had it: 1 the game reads it, and the page keeps
// it from the browser (Space and the arrows would scroll, "/" opens the quick find); 2 the full
// screen key (F11, Alt+Enter), which the page handles; 3 another key the host keeps (undo, redo),
// kept from the browser too; 0 every other key, which keeps its browser meaning.
EMSCRIPTEN_KEEPALIVE int crossnumber_keyDown(int place, int layoutLetter, int modifiers, int character, int locks) {
    using namespace crossnumber;
    if (!page) return 0;
    KeyDownEvent event;
    event.stroke = {place, layoutLetter, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0,
                    (modifiers & 8) != 0};
    event.character = character > 0 ? static_cast<char32_t>(character) : 0;
    event.desktopLocks = static_cast<std::uint8_t>(locks);
    const KeyDownOutcome outcome = page->host().keyDown(event);
    if (outcome.command) return *outcome.command == HostCommand::ToggleFullscreen ? 2 : 3;
    int reads = 0;
    for (const KeyText& key : outcome.keys) reads |= gameReadsKey(key) ? 1 : 0;
    return reads;
}

// A key of the page's own buttons: a character code, or 0 and a scan code.
EMSCRIPTEN_KEEPALIVE void crossnumber_pressKey(int code, int scanCode) {
    using namespace crossnumber;
    if (!page || code < 0 || code > 255 || scanCode < 0 || scanCode > 255) return;
    KeyText key(1, static_cast<char>(code));
    if (code == 0) key += static_cast<char>(scanCode);
    page->host().pressKey(key);
}

// A press of the pointer on the canvas at (x, y) from its top-left corner, in CSS pixels of a
// canvas shown width x height CSS pixels large.
EMSCRIPTEN_KEEPALIVE void crossnumber_pointerPress(double x, double y, double width, double height) {
    if (crossnumber::page) crossnumber::page->pointerPress(x, y, width, height);
}

// The page's Undo and Redo buttons, as Ctrl+Z and Ctrl+Y: where there is something to take back
// or put back, the page hears crossnumberRestart with the journal to start afresh on.
EMSCRIPTEN_KEEPALIVE void crossnumber_undo() {
    if (crossnumber::page) crossnumber::page->host().carryOutCommand(crossnumber::HostCommand::Undo);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_redo() {
    if (crossnumber::page) crossnumber::page->host().carryOutCommand(crossnumber::HostCommand::Redo);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_keyUp(int place) {
    if (crossnumber::page) crossnumber::page->host().keyUp(place);
}

EMSCRIPTEN_KEEPALIVE void crossnumber_focusChanged(int focused) {
    using namespace crossnumber;
    if (!page) return;
    if (focused != 0) {
        page->host().focusGained(std::nullopt);
    } else {
        page->host().focusLost(std::nullopt);
    }
}

// Lays the picture out in the canvas's place on the page (device pixels), as the board's close-up
// where the whole picture would show an open cell smaller than smallestTouchSide device pixels
// (0: never); the page hears the picture's size and region back (crossnumberPictureSize) when
// they change. 0 before the program runs, else 1.
EMSCRIPTEN_KEEPALIVE int crossnumber_placeCanvas(int width, int height, int wholeFactorsOnly, double smallestTouchSide) {
    if (!crossnumber::page) return 0;
    static_cast<void>(crossnumber::page->placeCanvas(width, height, wholeFactorsOnly != 0, smallestTouchSide));
    return 1;
}

}  // extern "C"

int main(int argc, char** argv) {
    const int status = crossnumber::run(argc, argv);
    crossnumber_ended(status);
    return status;
}
