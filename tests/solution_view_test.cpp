// The Solution view beside the board, read back against the grid.

#include <gtest/gtest.h>

#include <string>

#include "machine/KeyCodes.h"
#include "support/BoardText.h"
#include "support/HeadlessRun.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::noon;
using testing::readCell;
using testing::readTextUtf8;


// True for the cells of the view's region: rows 5 to 26, columns 37 to 77.
bool inSolutionRegion(int x, int y) { return y >= 64 && y < 416 && x >= 288 && x < 616; }

TEST(SolutionView, ShowsEveryNumberAndTotalOfTheGrid) {
    for (const char* key : {"/", "?"}) {
        HeadlessRun run;
        const testing::SaveScreenOnFailure save{run.memory()};
        run.host.setTimeOfDay(noon);
        run.host.pressKey(key);
        EXPECT_FALSE(run.run().has_value());  // stopped while the view waits for Space
        const DisplayMemory& m = run.memory();
        EXPECT_EQ(readTextUtf8(m, 5, 37, 41), "       Solution                          ");
        EXPECT_EQ(readTextUtf8(m, 6, 38, 21), "╔═══╦═══╦═══╦═══╦═══╗");
        EXPECT_EQ(readTextUtf8(m, 7, 38, 26), "║ 6 ║ 5 ║ 2 ║ 7 ║ 3 ║ = 23");
        EXPECT_EQ(readTextUtf8(m, 8, 38, 21), "╠═══╬═══╬═══╬═══╬═══╣");
        EXPECT_EQ(readTextUtf8(m, 9, 38, 26), "║ 8 ║ 4 ║ 1 ║ 5 ║ 7 ║ = 25");
        EXPECT_EQ(readTextUtf8(m, 11, 38, 26), "║ 5 ║ 3 ║ 7 ║ 6 ║ 4 ║ = 25");
        EXPECT_EQ(readTextUtf8(m, 13, 38, 26), "║ 1 ║ 2 ║ 5 ║ 3 ║ 9 ║ = 20");
        EXPECT_EQ(readTextUtf8(m, 15, 38, 26), "║ 9 ║ 7 ║ 8 ║ 2 ║ 6 ║ = 32");
        EXPECT_EQ(readTextUtf8(m, 16, 38, 21), "╚═══╩═══╩═══╩═══╩═══╝");
        EXPECT_EQ(readTextUtf8(m, 17, 38, 21), "  29│ 21│ 23│ 23│ 29 ");
        EXPECT_EQ(readTextUtf8(m, 25, 37, 41), "       Press Spacebar....                ");
        for (int row = 5; row <= 17; ++row) {
            EXPECT_EQ(testing::commonForeground(m, row, 37, 41), 11) << row;
        }
        EXPECT_EQ(testing::commonForeground(m, 25, 37, 41), 14);
        // The rest of the region is blank.
        for (int row = 18; row <= 26; ++row) {
            if (row != 25) {
                EXPECT_EQ(readTextUtf8(m, row, 37, 41), std::string(41, ' ')) << row;
            }
        }
        // The totals agree with the board's.
        for (int row = 7; row <= 15; row += 2) EXPECT_EQ(readTextUtf8(m, row, 62, 2), readTextUtf8(m, row, 29, 2));
        EXPECT_EQ(readTextUtf8(m, 17, 40, 17), readTextUtf8(m, 17, 7, 17));
    }
}

TEST(SolutionView, OnlySpaceClosesItAndTheBoardIsLeftAsItWas) {
    HeadlessRun before;
    before.host.setTimeOfDay(noon);
    before.host.pressExtendedKey(scan::right);
    before.host.pressKeys("5");
    EXPECT_FALSE(before.run().has_value());

    HeadlessRun run;
    const testing::SaveScreenOnFailure save{run.memory()};
    run.host.setTimeOfDay(noon);
    run.host.pressExtendedKey(scan::right);
    run.host.pressKeys("5/QqPp7\r\x1B");
    for (const int scanCode : {scan::up, scan::left, scan::right, scan::down, scan::f1, scan::f12}) {
        run.host.pressKey(extendedKey(scanCode));
    }
    run.host.pressKeys(" ");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_TRUE(run.host.scriptUsedUp());

    // None of the keys read while the view waited had an effect: no new puzzle, no quit, no echo.
    EXPECT_EQ(run.host.clockReads(), 66);
    EXPECT_EQ(readCell(run.memory(), 7, 19)->character, '5');
    EXPECT_EQ(run.game.cursor().cell(), testing::cellAtText(7, 19));
    EXPECT_EQ(run.screen.textRow(), 7);
    EXPECT_EQ(run.screen.textColumn(), 19);
    EXPECT_EQ(run.screen.foreground(), 14);

    // Outside its region the screen is exactly as before; the region is blanked whole.
    const DisplayMemory& m = run.memory();
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int expected = inSolutionRegion(x, y) ? 0 : before.memory().pixel(x, y);
            ASSERT_EQ(m.pixel(x, y), expected) << x << "," << y;
        }
    }
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

TEST(SolutionView, CanBeOpenedAgainAndShowsTheCurrentPuzzle) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.pressKeys("/ P?");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(readTextUtf8(run.memory(), 7, 38, 26), "║ 6 ║ 7 ║ 5 ║ 8 ║ 2 ║ = 28");
    EXPECT_EQ(readTextUtf8(run.memory(), 17, 38, 21), "  21│ 24│ 25│ 27│ 25 ");
}

}  // namespace
}  // namespace crossnumber
