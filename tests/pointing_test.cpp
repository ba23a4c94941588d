// Pointing at the picture: the open cells' boxes, the cell under a press, the shortest arrow
// moves to it, and what a press does on each screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "game/BoardCursor.h"
#include "machine/Cp437.h"
#include "machine/KeyCodes.h"
#include "support/BoardText.h"
#include "support/HeadlessRun.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::cellAtText;
using testing::HeadlessRun;
using testing::noon;
using testing::readCell;
using testing::textCellOf;

std::string name(GridPosition cell) { return testing::textName(cell); }

constexpr std::array<CursorDirection, 4> allDirections{CursorDirection::Up, CursorDirection::Down,
                                                       CursorDirection::Left, CursorDirection::Right};


// The middle of a text cell's character, in picture pixels (cells are 8 x 16, counted from 1).
PicturePoint middleOf(int row, int column) { return {8 * (column - 1) + 4, 16 * (row - 1) + 8}; }

// The fewest moves from one open cell to another, by a plain breadth-first search over the move table.
int distance(GridPosition from, GridPosition to) {
    std::vector<GridPosition> seen{from};
    std::queue<std::pair<GridPosition, int>> queue;
    queue.push({from, 0});
    while (!queue.empty()) {
        const auto [cell, steps] = queue.front();
        queue.pop();
        if (cell == to) return steps;
        for (const CursorDirection d : allDirections) {
            const GridPosition next = cellAfterMove(cell, d);
            if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
            seen.push_back(next);
            queue.push({next, steps + 1});
        }
    }
    return -1;
}

TEST(ShortestMoves, EveryPairOfOpenCellsIsJoinedByAShortestWayThatEndsThere) {
    int longest = 0;
    for (const GridPosition from : openCells) {
        for (const GridPosition to : openCells) {
            const std::vector<CursorDirection> moves = movesBetween(from, to);
            GridPosition at = from;
            for (const CursorDirection d : moves) at = cellAfterMove(at, d);
            EXPECT_EQ(at, to) << name(from) << " -> " << name(to);
            EXPECT_EQ(static_cast<int>(moves.size()), distance(from, to)) << name(from) << " -> " << name(to);
            longest = std::max(longest, static_cast<int>(moves.size()));
        }
    }
    // Every cell reaches every other: the search above found each pair.
    EXPECT_GT(longest, 1);
}

TEST(ShortestMoves, FromTheStartCellTheNeighboursAreOneArrowAway) {
    // The start cell's own row of the move table.
    const GridPosition start = cellAtText(7, 11);
    EXPECT_EQ(movesBetween(start, cellAtText(15, 11)), std::vector{CursorDirection::Up});
    EXPECT_EQ(movesBetween(start, cellAtText(11, 11)), std::vector{CursorDirection::Down});
    EXPECT_EQ(movesBetween(start, cellAtText(9, 7)), std::vector{CursorDirection::Left});
    EXPECT_EQ(movesBetween(start, cellAtText(7, 19)), std::vector{CursorDirection::Right});
    EXPECT_TRUE(movesBetween(start, start).empty());
}

// Press points by the board's drawn coordinates: text cell (row r, column c) covers picture pixels
// x 8(c - 1) ... 8c - 1, y 16(r - 1) ... 16r - 1; the grid frame runs over rows 6-16, columns 5-25.
TEST(CellUnderAPress, FollowsTheBoardsDrawnCells) {
    struct Case {
        const char* what;
        PicturePoint point;
        std::optional<GridPosition> cell;
    };
    const Case cases[] = {
        {"the start cell's shade block", middleOf(7, 11), cellAtText(7, 11)},
        {"the bottom-right open cell's shade block", middleOf(15, 19), cellAtText(15, 19)},
        {"the blank beside a shade block", middleOf(9, 16), cellAtText(9, 15)},
        {"the start cell's marker", {80, 114}, cellAtText(7, 11)},
        {"the frame line above the top row", {84, 88}, cellAtText(7, 11)},
        {"the grid's outer corner at the top", {32, 80}, std::nullopt},  // over the given cell (1,1)
        {"the grid's left edge beside (9,7)", {32, 136}, cellAtText(9, 7)},
        {"the grid's right edge beside (13,23)", {199, 200}, cellAtText(13, 23)},
        {"the grid's bottom edge under (15,11)", {84, 255}, cellAtText(15, 11)},
        {"the given cell (7,7)", middleOf(7, 7), std::nullopt},
        {"the given cell (11,15) in the middle", middleOf(11, 15), std::nullopt},
        {"the left half of the frame line between (7,7) and (7,11)", {67, 104}, std::nullopt},
        {"the right half of that frame line", {68, 104}, cellAtText(7, 11)},
        {"the top half of the frame line between (7,11) and (9,11)", {84, 119}, cellAtText(7, 11)},
        {"the bottom half of that frame line", {84, 120}, std::nullopt},
        {"a row total", middleOf(7, 29), std::nullopt},
        {"a column total", middleOf(17, 11), std::nullopt},
        {"the rules box", middleOf(22, 16), std::nullopt},
        {"the legend", middleOf(29, 40), std::nullopt},
        {"the header band", {100, 20}, std::nullopt},
        {"just outside the frame's left edge", {31, 136}, std::nullopt},
        {"just below the frame", {84, 256}, std::nullopt},
        {"beside the picture", {-1, 100}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(openCellAt(c.point), c.cell) << c.what;
}

// Each box runs between the middles of the frame lines drawn around its cell: its corners lie on
// the frame's crossings, as the board draws them.
TEST(CellUnderAPress, EachBoxIsTheFrameDrawnAroundItsCell) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    ASSERT_FALSE(run.run().has_value());
    const std::string_view crossings = "╔╦╗╠╬╣╚╩╝"_cp437;
    const auto isCrossing = [&](PicturePoint p) {
        const auto cell = readCell(run.memory(), p.y / 16 + 1, p.x / 8 + 1);
        return cell && crossings.find(static_cast<char>(cell->character)) != std::string_view::npos;
    };
    for (const GridPosition cell : openCells) {
        const PixelBox box = cellBox(cell);
        const testing::TextCell text = textCellOf(cell);
        EXPECT_EQ(readCell(run.memory(), text.row, text.column)->character, 176) << name(cell);
        for (const PicturePoint corner : {PicturePoint{box.left, box.top}, PicturePoint{box.right, box.top},
                                          PicturePoint{box.left, box.bottom}, PicturePoint{box.right, box.bottom}}) {
            EXPECT_TRUE(isCrossing(corner)) << name(cell) << " corner " << corner.x << "," << corner.y;
        }
        // The whole character cell and its marker are inside.
        EXPECT_TRUE(box.contains({8 * (text.column - 1), 16 * (text.row - 1)})) << name(cell);
        EXPECT_TRUE(box.contains({8 * text.column, 16 * text.row + 2})) << name(cell);
    }
    // No pixel belongs to two boxes.
    for (std::size_t i = 0; i < openCells.size(); ++i) {
        for (std::size_t j = i + 1; j < openCells.size(); ++j) {
            const PixelBox a = cellBox(openCells[i]);
            const PixelBox b = cellBox(openCells[j]);
            const bool overlap = a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
            EXPECT_FALSE(overlap) << name(openCells[i]) << " and " << name(openCells[j]);
        }
    }
}

// Every side of every open cell's box, read from the board as drawn: each side runs along the
// middle of the double frame line next to the cell (pixel 4 across a vertical line's character,
// pixel 8 down a horizontal one's), or along the outer edge of the frame's character on the
// grid's border. The pixel on the side belongs to the cell, the next one out does not.
TEST(CellUnderAPress, BothEdgesOfEachOpenCellsBoxLieOnTheFrameLinesDrawnBesideIt) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    ASSERT_FALSE(run.run().has_value());
    const auto characterAt = [&](int row, int column) {
        const auto cell = readCell(run.memory(), row, column);
        return cell ? static_cast<char>(cell->character) : '\0';
    };
    const char vertical = "║"_cp437[0];
    const char horizontal = "═"_cp437[0];
    // The grid's outer frame: its top left corner is the screen's first "╔", its bottom right
    // the first "╝" after it.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    for (int row = 1; row <= 30 && bottom == 0; ++row) {
        for (int column = 1; column <= 80; ++column) {
            if (top == 0 && characterAt(row, column) == "╔"_cp437[0]) top = row, left = column;
            if (top != 0 && bottom == 0 && characterAt(row, column) == "╝"_cp437[0]) bottom = row, right = column;
        }
    }
    ASSERT_TRUE(top != 0 && bottom != 0) << "no grid frame on the board";
    // The column or row of the first frame line from the cell's character outwards.
    const auto lineFrom = [&](int row, int column, int rowStep, int columnStep, char line) {
        for (;;) {
            row += rowStep;
            column += columnStep;
            if (row < top || row > bottom || column < left || column > right) return 0;
            if (characterAt(row, column) == line) return rowStep != 0 ? row : column;
        }
    };
    for (const GridPosition cell : openCells) {
        const testing::TextCell text = textCellOf(cell);
        const int leftLine = lineFrom(text.row, text.column, 0, -1, vertical);
        const int rightLine = lineFrom(text.row, text.column, 0, 1, vertical);
        // Beside the character's column: the cursor's marker covers the line right under it.
        const int topLine = lineFrom(text.row, text.column - 1, -1, 0, horizontal);
        const int bottomLine = lineFrom(text.row, text.column - 1, 1, 0, horizontal);
        ASSERT_TRUE(leftLine && rightLine && topLine && bottomLine) << name(cell) << ": no frame around it";
        const PixelBox drawn{leftLine == left ? 8 * (leftLine - 1) : 8 * (leftLine - 1) + 4,
                             topLine == top ? 16 * (topLine - 1) : 16 * (topLine - 1) + 8,
                             rightLine == right ? 8 * rightLine - 1 : 8 * (rightLine - 1) + 3,
                             bottomLine == bottom ? 16 * bottomLine - 1 : 16 * (bottomLine - 1) + 7};
        EXPECT_EQ(cellBox(cell), drawn) << name(cell);
        const PicturePoint middle = middleOf(text.row, text.column);
        struct Side {
            const char* what;
            PicturePoint on;
            PicturePoint beyond;
        };
        for (const Side& side : {Side{"left", {drawn.left, middle.y}, {drawn.left - 1, middle.y}},
                                 Side{"right", {drawn.right, middle.y}, {drawn.right + 1, middle.y}},
                                 Side{"top", {middle.x, drawn.top}, {middle.x, drawn.top - 1}},
                                 Side{"bottom", {middle.x, drawn.bottom}, {middle.x, drawn.bottom + 1}}}) {
            EXPECT_EQ(openCellAt(side.on), cell) << name(cell) << ", its " << side.what << " edge";
            EXPECT_NE(openCellAt(side.beyond), cell) << name(cell) << ", beyond its " << side.what << " edge";
        }
    }
}

// ------------------------------------------------------------------ presses in play

// The screen after the script, with the program stopped once the script is used up.
std::vector<std::uint8_t> screenAfter(const std::function<void(HeadlessHost&)>& script) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    script(run.host);
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.host.skippedFailures(), 0);
    return run.memory().pixels;
}

int scanCode(CursorDirection d) {
    switch (d) {
        case CursorDirection::Up: return scan::up;
        case CursorDirection::Down: return scan::down;
        case CursorDirection::Left: return scan::left;
        case CursorDirection::Right: return scan::right;
    }
    return 0;
}

// A shortest way found here, independently of the program's: the arrows a player would press.
std::vector<CursorDirection> arrowsTo(GridPosition from, GridPosition to) {
    std::vector<CursorDirection> way;
    GridPosition at = from;
    while (!(at == to)) {
        for (const CursorDirection d : allDirections) {
            const GridPosition next = cellAfterMove(at, d);
            if (distance(next, to) == distance(at, to) - 1) {
                way.push_back(d);
                at = next;
                break;
            }
        }
    }
    return way;
}

TEST(PressInPlay, APressOnAnOpenCellDrawsWhatItsArrowKeysWouldAndADigitLandsThere) {
    for (const GridPosition target : openCells) {
        const GridPosition start = cellAtText(7, 11);
        const testing::TextCell text = textCellOf(target);
        const auto pressed = screenAfter([&](HeadlessHost& host) {
            host.pressAt(middleOf(text.row, text.column));
            host.pressKeys("5");
        });
        const auto arrows = screenAfter([&](HeadlessHost& host) {
            for (const CursorDirection d : arrowsTo(start, target)) host.pressExtendedKey(scanCode(d));
            host.pressKeys("5");
        });
        EXPECT_EQ(pressed, arrows) << name(target);

        HeadlessRun run;
        run.host.setTimeOfDay(noon);
        run.host.pressAt(middleOf(text.row, text.column));
        run.host.pressKeys("5");
        EXPECT_FALSE(run.run().has_value());
        EXPECT_EQ(run.game.cursor().cell(), target);
        EXPECT_EQ(readCell(run.memory(), text.row, text.column)->character, '5') << name(target);
        EXPECT_EQ(readCell(run.memory(), text.row, text.column)->foreground, 10) << name(target);
        // The marker under the cell, and none left under the start cell unless it is the target.
        EXPECT_EQ(run.memory().pixel(text.column * 8 - 8, text.row * 16 + 2), 14) << name(target);
        if (!(target == start)) {
            EXPECT_EQ(run.memory().pixel(80, 114), 0) << name(target);
        }
    }
}

TEST(PressInPlay, APressOffTheOpenCellsChangesNothing) {
    const auto untouched = screenAfter([](HeadlessHost& host) { host.pressKeys("5"); });
    for (const PicturePoint point : {middleOf(7, 7), middleOf(9, 11), middleOf(7, 29), middleOf(17, 15),
                                     middleOf(22, 16), middleOf(29, 40), PicturePoint{320, 20}, PicturePoint{600, 300},
                                     PicturePoint{-5, -5}}) {
        const auto pressed = screenAfter([&](HeadlessHost& host) {
            host.pressAt(point);
            host.pressKeys("5");
        });
        EXPECT_EQ(pressed, untouched) << point.x << "," << point.y;
    }
}

TEST(PressInPlay, PressesAndKeysAreTakenInTheOrderTheyCame) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.pressAt(middleOf(13, 7));
    run.host.pressKeys("1");
    run.host.pressExtendedKey(scan::right);  // Right: (13,15)
    run.host.pressKeys("2");
    run.host.pressAt(middleOf(15, 19));
    run.host.pressAt(middleOf(9, 23));
    run.host.pressKeys("3");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(readCell(run.memory(), 13, 7)->character, '1');
    EXPECT_EQ(readCell(run.memory(), 13, 15)->character, '2');
    EXPECT_EQ(readCell(run.memory(), 15, 19)->character, 176);
    EXPECT_EQ(readCell(run.memory(), 9, 23)->character, '3');
    EXPECT_EQ(run.game.cursor().cell(), (cellAtText(9, 23)));
}

TEST(PressInPlay, APressClosesTheSolutionViewAsSpaceDoes) {
    const auto withSpace = screenAfter([](HeadlessHost& host) {
        host.pressKeys("7/");
        host.pressKeys(" ");
        host.pressKeys("8");
    });
    const auto withPress = screenAfter([](HeadlessHost& host) {
        host.pressKeys("7/");
        host.pressAt(middleOf(9, 7));  // an open cell of the board: the press only closes the view
        host.pressKeys("8");
    });
    EXPECT_EQ(withPress, withSpace);
}

TEST(PressOnTheTitle, StartsTheGameAtTheSameMomentAKeyWould) {
    HeadlessRun byKey(false);
    byKey.host.setTimeOfDay(noon);
    byKey.host.pause(HeadlessHost::Microseconds{1'000'000});
    byKey.host.pressKey(" ");
    EXPECT_FALSE(byKey.run().has_value());

    HeadlessRun byPress(false);
    byPress.host.setTimeOfDay(noon);
    byPress.host.pause(HeadlessHost::Microseconds{1'000'000});
    byPress.host.pressAt({320, 240});
    EXPECT_FALSE(byPress.run().has_value());

    EXPECT_EQ(byPress.game.cursor().cell(), (cellAtText(7, 11)));
    EXPECT_EQ(byPress.memory().pixels, byKey.memory().pixels);
    EXPECT_EQ(byPress.host.now(), byKey.host.now());
}

TEST(PressOnTheFailureReport, EndsItAsAKeyDoes) {
    HeadlessHost host;
    ScreenServices screen{host};
    host.pressAt({10, 10});
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    try {
        screen.setDisplayMode(DisplayMode::TextMode);
        screen.drawLine(Point{0, 0}, Point{1, 1}, 1, LineShape::Line);  // no lines in text mode: a failure
        FAIL() << "the failure did not end the program";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 1);
    }
}

}  // namespace
}  // namespace crossnumber
