#include "hosts/core/GameRun.h"

#include "game/GameController.h"
#include "game/ScreenSpeech.h"
#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"

namespace crossnumber {

namespace {

// One game on the host; the core forgets the game's view when the game goes.
struct Game {
    explicit Game(HostCore& host) : host(host) {
        host.gameStarting();
        host.setGameView({
            [this](const DisplayMemory& display) { return screenTextLines(display, controller.phase()); },
            [this](const DisplayMemory& display) { return announcer.screenChanged(display, controller); },
            [this] { return controller.phase() == GamePhase::Title; },
            [this]() -> std::optional<CloseUp> {
                const std::optional<CloseUpOffer> offer = closeUpOffer(controller.phase());
                if (!offer) return std::nullopt;
                const PixelBox& box = offer->box;
                return CloseUp{{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1}, offer->smallestCellSide};
            },
        });
    }
    ~Game() { host.setGameView({}); }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    HostCore& host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController controller{screen, keyboard};
    ScreenAnnouncer announcer;
};

}  // namespace

int runGame(HostCore& host) {
    for (;;) {
        try {
            Game game(host);
            game.controller.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        } catch (const GameRestart&) {
            // The next turn of the loop starts the game afresh.
        }
    }
}

}  // namespace crossnumber
