#pragma once

#include <optional>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "hosts/headless/HeadlessHost.h"
#include "game/GameController.h"

namespace crossnumber::testing {

// The whole program on the headless host. Script the host's keys, then run(). Unless told
// otherwise, the script starts with a key that leaves the title screen.
struct HeadlessRun {
    explicit HeadlessRun(bool leaveTitleScreen = true) {
        if (leaveTitleScreen) host.pressKey(" ");
    }

    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};

    // Runs the program until it ends or its key script is used up. Returns the exit status
    // when the program ended, nothing when the script ran out first.
    std::optional<int> run() {
        try {
            game.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        } catch (const HeadlessStop&) {
        }
        return std::nullopt;
    }

    [[nodiscard]] const DisplayMemory& memory() const { return screen.memory(); }
};

// 12:00:00.00, the time of day of the puzzles worked through by hand.
inline constexpr TimeOfDay noon{12, 0, 0, 0};

}  // namespace crossnumber::testing
