// The board screen read back as text and colours.

#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/HeadlessHost.h"
#include "screens/BoardScreen.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::readCell;
using testing::readText;
using testing::readTextUtf8;
using testing::saveScreenOnFailure;

// The first puzzle dealt with the clock held at noon.
PuzzleGrid noonGrid() {
    const char* rows[5] = {"65273", "84157", "53764", "12539", "97826"};
    PuzzleGrid grid;
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) grid.hiddenNumbers[static_cast<std::size_t>(5 * (i - 1) + j)] = rows[i - 1][j - 1];
    }
    const std::int16_t rowTotals[5] = {23, 25, 25, 20, 32};
    const char* columnTotals[5] = {"29", "21", "23", "23", "29"};
    for (int k = 1; k <= 5; ++k) {
        grid.rowTotals[static_cast<std::size_t>(k)] = rowTotals[k - 1];
        grid.columnTotals[static_cast<std::size_t>(k)] = columnTotals[k - 1];
    }
    return grid;
}

class BoardScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        // Something in pixel rows 56 to 58, which the board must leave alone.
        screen.setViewport(0, 50, 639, 58, 5);
        screen.resetViewport();
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
        drawBoard(screen, noonGrid());
    }
    void TearDown() override {
        if (HasFailure()) saveScreenOnFailure(memory());
    }
    [[nodiscard]] const DisplayMemory& memory() const { return screen.memory(); }
    [[nodiscard]] std::string text(int row, int column, int length) const {
        return readTextUtf8(memory(), row, column, length);
    }
    // Every cell of the run has this colour.
    void expectColour(int row, int column, int length, int colour) const {
        for (int c = column; c < column + length; ++c) {
            const auto cell = readCell(memory(), row, c);
            ASSERT_TRUE(cell.has_value()) << row << "," << c;
            if (cell->character != ' ') {
                EXPECT_EQ(cell->foreground, colour) << row << "," << c;
            }
        }
    }

    HeadlessHost host;
    ScreenServices screen{host};
};

TEST_F(BoardScreenTest, GridShowsTheGivenNumbersAndShadesTheOpenCells) {
    EXPECT_EQ(text(6, 5, 21), "╔═══╦═══╦═══╦═══╦═══╗");
    EXPECT_EQ(text(7, 5, 26), "║ 6 ║ ░ ║ 2 ║ ░ ║ 3 ║ = 23");
    EXPECT_EQ(text(8, 5, 21), "╠═══╬═══╬═══╬═══╬═══╣");
    EXPECT_EQ(text(9, 5, 26), "║ ░ ║ 4 ║ ░ ║ 5 ║ ░ ║ = 25");
    EXPECT_EQ(text(11, 5, 26), "║ 5 ║ ░ ║ 7 ║ ░ ║ 4 ║ = 25");
    EXPECT_EQ(text(13, 5, 26), "║ ░ ║ 2 ║ ░ ║ 3 ║ ░ ║ = 20");
    EXPECT_EQ(text(15, 5, 26), "║ 9 ║ ░ ║ 8 ║ ░ ║ 6 ║ = 32");
    EXPECT_EQ(text(16, 5, 21), "╚═══╩═══╩═══╩═══╩═══╝");
    EXPECT_EQ(text(17, 5, 21), "  29│ 21│ 23│ 23│ 29 ");
    for (int row = 6; row <= 16; ++row) expectColour(row, 5, row % 2 == 1 ? 24 : 21, 15);
    for (int row = 7; row <= 15; row += 2) expectColour(row, 29, 2, 11);
    expectColour(17, 5, 21, 11);
    // The frame by code: ╔ 201, ═ 205, ╦ 203, ║ 186, ╠ 204, ╬ 206, ╣ 185, ╚ 200, ╩ 202, ╝ 188, │ 179.
    EXPECT_EQ(readText(memory(), 6, 5, 5), "\xC9\xCD\xCD\xCD\xCB");
    EXPECT_EQ(readText(memory(), 6, 25, 1), "\xBB");
    EXPECT_EQ(readText(memory(), 7, 5, 1), "\xBA");
    EXPECT_EQ(readText(memory(), 8, 5, 5), "\xCC\xCD\xCD\xCD\xCE");
    EXPECT_EQ(readText(memory(), 8, 25, 1), "\xB9");
    EXPECT_EQ(readText(memory(), 16, 5, 5), "\xC8\xCD\xCD\xCD\xCA");
    EXPECT_EQ(readText(memory(), 16, 25, 1), "\xBC");
    EXPECT_EQ(readText(memory(), 17, 9, 1), "\xB3");
}

TEST_F(BoardScreenTest, RulesBoxHasItsTextAndDoubleRedFrame) {
    // The frame is drawn over the block's outer cells, so the text reads from column 4 to 33.
    EXPECT_EQ(text(20, 4, 30), " Hidden numbers ░ are 1 to 9. ");
    EXPECT_EQ(text(21, 4, 30), "     There are no Zeros.      ");
    EXPECT_EQ(text(22, 4, 30), "   Each number appears ONCE   ");
    EXPECT_EQ(text(23, 4, 30), "   in its respective row and  ");
    EXPECT_EQ(text(24, 4, 30), "   column.                    ");
    EXPECT_EQ(text(25, 4, 30), " Totals are on the right and  ");
    EXPECT_EQ(text(26, 4, 30), " underneath.                  ");
    expectColour(20, 4, 30, 15);
    expectColour(25, 4, 8, 11);
    expectColour(25, 12, 22, 15);

    // The two outlines, screen (17, 289)-(270, 430) and (18, 290)-(269, 429), lie inside
    // the black block x 16..271, y 288..431.
    for (const int inset : {0, 1}) {
        const int left = 17 + inset, top = 289 + inset, right = 270 - inset, bottom = 430 - inset;
        for (int x = left; x <= right; ++x) {
            EXPECT_EQ(memory().pixel(x, top), 4);
            EXPECT_EQ(memory().pixel(x, bottom), 4);
        }
        for (int y = top; y <= bottom; ++y) {
            EXPECT_EQ(memory().pixel(left, y), 4);
            EXPECT_EQ(memory().pixel(right, y), 4);
        }
    }
    // Everything else in the block is black: the edge columns outside and inside the
    // frame, and the blank lines 19 and 27.
    for (int y = 288; y <= 431; ++y) {
        EXPECT_EQ(memory().pixel(16, y), 0) << y;
        EXPECT_EQ(memory().pixel(271, y), 0) << y;
    }
    for (int y = 291; y <= 428; ++y) {
        EXPECT_EQ(memory().pixel(19, y), 0) << y;
        EXPECT_EQ(memory().pixel(268, y), 0) << y;
    }
    for (int x = 19; x <= 268; ++x) {
        EXPECT_EQ(memory().pixel(x, 295), 0);
        EXPECT_EQ(memory().pixel(x, 425), 0);
    }
    EXPECT_EQ(memory().pixel(15, 288), 7);
    EXPECT_EQ(memory().pixel(272, 431), 7);
}

TEST_F(BoardScreenTest, KeyLegendFillsRow29BetweenColumns2And79) {
    EXPECT_EQ(text(29, 2, 78),
              " P New Puzzle █ / Or ? Solution █ ←↑↓→ Cursor █ Spacebar To Blank █ Q To Quit ");
    const struct {
        int column, length, colour;
    } pieces[] = {{3, 1, 14},  {5, 12, 2},  {18, 1, 14}, {19, 4, 2},  {23, 1, 14}, {24, 11, 2}, {36, 4, 14},
                  {40, 9, 2},  {50, 8, 14}, {58, 11, 2}, {70, 1, 14}, {71, 9, 2}};
    for (const auto& piece : pieces) expectColour(29, piece.column, piece.length, piece.colour);
    // By code, not through the program's own table: the arrows are 27, 24, 25, 26; the block 219.
    EXPECT_EQ(readText(memory(), 29, 36, 4), "\x1B\x18\x19\x1A");
    EXPECT_EQ(readText(memory(), 29, 48, 1), "\xDB");
    // Columns 1 and 80 are not written.
    EXPECT_EQ(memory().pixel(0, 28 * 16), 7);
    EXPECT_EQ(memory().pixel(639, 28 * 16 + 15), 7);
}

TEST_F(BoardScreenTest, EverythingElseBelowRow58IsLightGrey) {
    // Right of the grid, rows 5 to 28: the solution's region stays plain.
    for (int y = 59; y < 448; ++y) {
        for (int x = 272; x < screenWidth; ++x) ASSERT_EQ(memory().pixel(x, y), 7) << x << "," << y;
    }
    // Row 30 and the rows above the grid.
    for (int x = 0; x < screenWidth; ++x) {
        EXPECT_EQ(memory().pixel(x, 479), 7);
        EXPECT_EQ(memory().pixel(x, 59), 7);
    }
    // Pixel rows 56 to 58 keep what lay there.
    for (int y = 56; y <= 58; ++y) {
        for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(memory().pixel(x, y), 5) << x << "," << y;
    }
}

TEST_F(BoardScreenTest, LeavesTheBoardAreaViewportInForce) {
    EXPECT_EQ(screen.viewport(), (PixelRect{0, 56, 639, 479}));
    EXPECT_EQ(screen.foreground(), 2);
    EXPECT_EQ(screen.textRow(), 29);
    EXPECT_EQ(screen.textColumn(), 80);
    EXPECT_EQ(host.skippedFailures(), 0);
}

}  // namespace
}  // namespace crossnumber
