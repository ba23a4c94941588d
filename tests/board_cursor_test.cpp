// The cursor's moves over the open cells and its underline marker.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/BoardCursor.h"
#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyCodes.h"
#include "screens/BoardScreen.h"
#include "support/BoardText.h"
#include "support/HeadlessRun.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::textCellOf;
using testing::noon;
using testing::readCell;

using Direction = CursorDirection;

// The move table is written in the text rows and columns where the board shows the cells.
constexpr GridPosition at(int textRow, int textColumn) { return testing::cellAtText(textRow, textColumn); }

// The complete move table: from, then Up, Down, Left, Right.
struct MoveRow {
    // Field order matters: the rows below fill these by position, so swapping two directions here
    // would silently swap their expected targets.
    GridPosition from, up, down, left, right;
};
// Up and Down stay in their column and wrap: in column 11, Up from row 7 lands on row 15. Columns
// 7, 15 and 23 hold two open cells each, so there both keys give the same target. Right at a row's
// last open cell steps down to the last open cell of the next row, (7,19) to (9,23), and from the
// bottom row goes back to (7,11).
constexpr MoveRow moveTable[] = {
    {at(7, 11), at(15, 11), at(11, 11), at(9, 7), at(7, 19)},
    {at(7, 19), at(15, 19), at(11, 19), at(7, 11), at(9, 23)},
    {at(9, 7), at(13, 7), at(13, 7), at(11, 11), at(9, 15)},
    {at(9, 15), at(13, 15), at(13, 15), at(9, 7), at(9, 23)},
    {at(9, 23), at(13, 23), at(13, 23), at(9, 15), at(11, 19)},
    {at(11, 11), at(7, 11), at(15, 11), at(13, 7), at(11, 19)},
    {at(11, 19), at(7, 19), at(15, 19), at(11, 11), at(13, 23)},
    {at(13, 7), at(9, 7), at(9, 7), at(15, 11), at(13, 15)},
    {at(13, 15), at(9, 15), at(9, 15), at(13, 7), at(13, 23)},
    {at(13, 23), at(9, 23), at(9, 23), at(13, 15), at(15, 19)},
    {at(15, 11), at(11, 11), at(7, 11), at(7, 19), at(15, 19)},
    {at(15, 19), at(11, 19), at(7, 19), at(15, 11), at(7, 11)},
};

std::string name(GridPosition cell) { return testing::textName(cell); }

// cellAfterMove is checked by itself, with no screen or cursor object, so a failure here points at
// the move rule and not at the drawing.
TEST(CursorMoves, FollowTheCompleteMoveTable) {
    for (const MoveRow& row : moveTable) {
        EXPECT_EQ(cellAfterMove(row.from, Direction::Up), row.up) << name(row.from);
        EXPECT_EQ(cellAfterMove(row.from, Direction::Down), row.down) << name(row.from);
        EXPECT_EQ(cellAfterMove(row.from, Direction::Left), row.left) << name(row.from);
        EXPECT_EQ(cellAfterMove(row.from, Direction::Right), row.right) << name(row.from);
    }
}

TEST(CursorMoves, EveryMoveChangesTheCellAndStaysOnOpenCells) {
    std::set<std::pair<int, int>> open;
    for (const MoveRow& row : moveTable) open.insert({row.from.row, row.from.column});
    // A cell listed twice in the table would shrink the set below 12, so this also shows that the
    // twelve starting cells are distinct.
    ASSERT_EQ(open.size(), 12U);
    for (const MoveRow& row : moveTable) {
        EXPECT_TRUE(isOpenCell(row.from.row, row.from.column)) << name(row.from);
        for (const Direction d : {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
            const GridPosition to = cellAfterMove(row.from, d);
            EXPECT_NE(to, row.from);
            EXPECT_TRUE(open.count({to.row, to.column}) == 1) << name(row.from) << " -> " << name(to);
        }
    }
}

// Repeated presses end in a fixed cycle, and Left is not the reverse of Right.
TEST(CursorMoves, RepeatedRightAndLeftEndInTheirCycles) {
    // Right from (7,19) gives (9,23), but Left from there gives (9,15), so the two cycles pass
    // through different cells.
    const std::vector<GridPosition> rightCycle{at(7, 11), at(7, 19), at(9, 23), at(11, 19), at(13, 23), at(15, 19)};
    const std::vector<GridPosition> leftCycle{at(7, 19), at(7, 11), at(9, 7), at(11, 11), at(13, 7), at(15, 11)};
    for (const auto& [direction, cycle] : {std::pair{Direction::Right, rightCycle}, std::pair{Direction::Left, leftCycle}}) {
        for (const MoveRow& row : moveTable) {
            GridPosition cell = row.from;
            // Twelve presses are more than enough: the longest way into a cycle is two, such as
            // Right from (9,7) through (9,15) to (9,23).
            for (int i = 0; i < 12; ++i) cell = cellAfterMove(cell, direction);
            // After 12 presses from anywhere the cursor is on the cycle and walks it in order.
            auto at = std::find(cycle.begin(), cycle.end(), cell);
            ASSERT_NE(at, cycle.end()) << name(row.from);
            // Counting up to and including the cycle's length makes the last step return to the
            // cell it began on. The remainder wraps the index: from position 5 of 6, one press
            // expects position 0.
            for (std::size_t i = 1; i <= cycle.size(); ++i) {
                cell = cellAfterMove(cell, direction);
                EXPECT_EQ(cell, cycle[(static_cast<std::size_t>(at - cycle.begin()) + i) % cycle.size()]);
            }
        }
    }
}

class CursorMarker : public ::testing::Test {
protected:
    // The viewport call fills the board area with colour 7, the background that expectMarker looks
    // for on both sides of a marker.
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
        screen.setViewport(boardArea.left, boardArea.top, boardArea.right, boardArea.bottom, 7);
    }
    // The marker's pixels on one screen line, from x to x + 8, all in one colour.
    void expectMarker(int screenX, int screenY, int colour) const {
        for (int x = screenX; x <= screenX + 8; ++x) EXPECT_EQ(screen.memory().pixel(x, screenY), colour) << x;
        // The pixels just outside must keep the background, which pins the width at exactly nine:
        // a marker at x 80 covers 80 to 88, leaving 79 and 89 untouched.
        EXPECT_EQ(screen.memory().pixel(screenX - 1, screenY), 7);
        EXPECT_EQ(screen.memory().pixel(screenX + 9, screenY), 7);
    }

    // Members are built in declaration order, so host has to stand before screen, which is
    // initialised from it.
    HeadlessHost host;
    ScreenServices screen{host};
    BoardCursor cursor;
};

TEST_F(CursorMarker, ResetDrawsTheMarkerUnderTheFirstOpenCell) {
    cursor.reset(screen);
    EXPECT_EQ(cursor.cell(), at(7, 11));
    EXPECT_EQ(cursor.markerX(), 80);
    EXPECT_EQ(cursor.markerY(), 58);
    expectMarker(80, 114, 14);
    EXPECT_EQ(screen.textRow(), 7);
    EXPECT_EQ(screen.textColumn(), 11);
}

TEST_F(CursorMarker, MoveErasesTheOldMarkerAndDrawsTheNewOne) {
    cursor.reset(screen);
    cursor.move(screen, Direction::Right);
    // Erasing paints colour 0, the black of the board's text cells, and does not restore what was
    // there. No board is drawn here, so the old marker stays visible as a black strip on grey.
    expectMarker(80, 114, 0);
    expectMarker(144, 114, 14);
    EXPECT_EQ(cursor.markerX(), 144);
    EXPECT_EQ(cursor.markerY(), 58);
    EXPECT_EQ(screen.textRow(), 7);
    EXPECT_EQ(screen.textColumn(), 19);
}

TEST_F(CursorMarker, BottomRightOpenCellsMarkerIsOnScreenLine242) {
    cursor.reset(screen);
    // Up wraps from row 7 to row 15 in the same column, which makes the bottom row reachable in
    // two moves.
    for (const Direction d : {Direction::Up, Direction::Right}) cursor.move(screen, d);  // (15,11), (15,19)
    EXPECT_EQ(cursor.cell(), at(15, 19));
    EXPECT_EQ(cursor.markerX(), 144);
    EXPECT_EQ(cursor.markerY(), 186);
    expectMarker(144, 242, 14);
}

TEST_F(CursorMarker, EveryCellsMarkerLiesOnTheThirdLineOfTheRowBelow) {
    cursor.reset(screen);
    for (int i = 0; i < 12; ++i) {
        cursor.move(screen, i % 3 == 0 ? Direction::Down : Direction::Right);
        const testing::TextCell text = textCellOf(cursor.cell());
        EXPECT_EQ(cursor.markerX(), text.column * 8 - 8);
        EXPECT_EQ(cursor.markerY(), text.row * 16 - 54);
        expectMarker(text.column * 8 - 8, text.row * 16 + 2, 14);
    }
    // Under SkipOnFailure a failed drawing call would not stop the test, so the count has to be
    // checked separately.
    EXPECT_EQ(host.skippedFailures(), 0);
}

TEST(CursorInPlay, ArrowsMoveTheCursorAndDigitsFollowIt) {
    HeadlessRun run;
    // The clock decides which puzzle is dealt; holding it at noon keeps the board the same on
    // every run.
    run.host.setTimeOfDay(noon);
    run.host.pressExtendedKey(scan::right);  // Right: (7,19)
    run.host.pressKeys("7");
    run.host.pressExtendedKey(scan::down);  // Down: (11,19)
    // The letter h is code 104 and H is 72, the scan code of Up, so upper-casing the second
    // character turns this key into an arrow.
    run.host.pressKey(KeyText{'\0', 'h'});  // upper-cased to Up: (7,19)
    run.host.pressExtendedKey(scan::left);  // Left: (7,11)
    run.host.pressKeys("4");
    EXPECT_FALSE(run.run().has_value());
    // The 7 is still there after the cursor has left, come back and left again: moving does not
    // disturb typed digits, and typing does not advance the cursor.
    EXPECT_EQ(readCell(run.memory(), 7, 19)->character, '7');
    EXPECT_EQ(readCell(run.memory(), 7, 19)->foreground, 10);
    EXPECT_EQ(readCell(run.memory(), 7, 11)->character, '4');
    EXPECT_EQ(run.game.cursor().cell(), at(7, 11));
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

TEST(CursorInPlay, EveryNewPuzzleStartsOnTheFirstOpenCell) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    // These two moves take the cursor to (11,11) and then (11,19), so the new puzzle is asked for
    // away from the starting cell and the reset can be seen.
    run.host.pressExtendedKey(scan::down);
    run.host.pressExtendedKey(scan::right);
    run.host.pressKeys("P");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.game.cursor().cell(), at(7, 11));
    EXPECT_EQ(run.screen.textRow(), 7);
    EXPECT_EQ(run.screen.textColumn(), 11);
    EXPECT_EQ(run.memory().pixel(80, 114), 14);
    // The old marker, under (11,19), went with the old board.
    for (int x = 144; x <= 152; ++x) EXPECT_EQ(run.memory().pixel(x, 178), 0) << x;
}

}  // namespace
}  // namespace crossnumber
