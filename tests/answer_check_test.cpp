// The word when an answer adds up: read from the screen, for any answer whose totals hold.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AnswerCheck.h"
#include "game/BoardCursor.h"
#include "machine/KeyCodes.h"
#include "support/HeadlessRun.h"

namespace crossnumber {
namespace {

int scanOf(CursorDirection direction) {
    switch (direction) {
        case CursorDirection::Up: return scan::up;
        case CursorDirection::Down: return scan::down;
        case CursorDirection::Left: return scan::left;
        case CursorDirection::Right: return scan::right;
    }
    return 0;
}

// Types digits into the open cells, row by row (' ' leaves a cell shaded), on the noon puzzle.
bool holdsAfterTyping(const std::string& digits, bool openSolution = false) {
    testing::HeadlessRun run;
    run.host.setTimeOfDay(testing::noon);
    GridPosition at = firstCursorCell;
    for (std::size_t i = 0; i < openCells.size(); ++i) {
        for (const CursorDirection move : movesBetween(at, openCells[i])) run.host.pressExtendedKey(scanOf(move));
        at = openCells[i];
        if (digits[i] != ' ') run.host.pressKey(std::string(1, digits[i]));
    }
    if (openSolution) run.host.pressKey("/");
    run.run();
    return answerHolds(run.memory(), run.game.phase());
}

TEST(AnswerCheck, SaysSoForEveryAnswerWhoseTotalsHoldAndNoOther) {
    // The noon puzzle's open cells hold 5 7 / 8 1 7 / 3 6 / 1 5 9 / 7 2.
    struct Case {
        std::string digits;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"578173615972", true},   // the solution
        {"668172715972", true},   // another answer: +1 -1 / -1 +1 on rows 1 and 3, columns 2 and 4
        {"578173615973", false},  // one digit off
        {"57817361597 ", false},  // unfinished
        {"            ", false},  // nothing typed
    };
    for (const Case& c : cases) EXPECT_EQ(holdsAfterTyping(c.digits), c.holds) << '"' << c.digits << '"';
    EXPECT_TRUE(holdsAfterTyping("578173615972", true)) << "with the Solution view open";
}

TEST(AnswerCheck, SaysNothingOffTheBoard) {
    testing::HeadlessRun run(false);
    run.run();
    EXPECT_FALSE(answerHolds(run.memory(), run.game.phase()));
}

}  // namespace
}  // namespace crossnumber
