// Renders every screen of the game from the headless host into PNG files, for the README:
//     render_screens <output folder>

#include <chrono>
#include <iostream>
#include <string>

#include "machine/KeyCodes.h"
#include "support/HeadlessRun.h"
#include "support/PngWriter.h"

namespace {

using crossnumber::extendedKey;
using crossnumber::testing::HeadlessRun;
namespace scan = crossnumber::scan;

void save(const HeadlessRun& run, const std::string& folder, const std::string& name) {
    if (crossnumber::testing::saveScreen(run.memory(), folder, name).empty()) std::exit(1);
}

// A few digits typed into the noon puzzle, the cursor moved on.
void playSomeMoves(HeadlessRun& run) {
    run.host.pressKeys("6");
    run.host.pressKey(extendedKey(scan::right));
    run.host.pressKeys("7");
    run.host.pressKey(extendedKey(scan::down));
    run.host.pressKeys("9");
    run.host.pressKey(extendedKey(scan::right));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: render_screens <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];

    {  // The title screen while its prompt shows.
        HeadlessRun run{false};
        run.host.setTimeOfDay(crossnumber::testing::noon);
        run.host.setIdlePollsBeforeStop(1000);
        // Key reads take no virtual time: the first busy count starts at 0, with the prompt
        // just written in its shown colour, before the count that hides it.
        run.host.stopAtTime(std::chrono::microseconds(0));
        run.run();
        save(run, folder, "title-screen");
    }
    {  // The header band and a board in play.
        HeadlessRun run;
        run.host.setTimeOfDay(crossnumber::testing::noon);
        playSomeMoves(run);
        run.run();
        save(run, folder, "board");
    }
    {  // The Solution view beside it.
        HeadlessRun run;
        run.host.setTimeOfDay(crossnumber::testing::noon);
        playSomeMoves(run);
        run.host.pressKeys("?");
        run.run();
        save(run, folder, "solution-view");
    }
    {  // The closing screen.
        HeadlessRun run;
        run.host.setTimeOfDay(crossnumber::testing::noon);
        run.host.pressKeys("Q");
        run.run();
        save(run, folder, "closing-screen");
    }
    return 0;
}
