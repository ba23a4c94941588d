/*
 * Paints the whole playing screen in one pass from a finished puzzle, which it only reads. Text is
 * placed by character row and column, while the lines of the rules box count pixels from the
 * viewport's corner, so drawBoard sets the viewport before its helpers run. Each helper picks its
 * own colours and relies on none left by the one before.
 */
#include "screens/BoardScreen.h"

#include <string>

#include "machine/Cp437.h"

namespace crossnumber {

namespace {

void drawGrid(ScreenServices& screen, const PuzzleGrid& grid) {
    screen.setForeground(15);
    screen.setTextPosition(6, 5);
    screen.writeTextLine("╔═══╦═══╦═══╦═══╦═══╗"_cp437);
    for (int i = 1; i <= 5; ++i) {
        screen.setTextPosition(gridCellTextRow(i), 5);
        // Odd rows show columns 1, 3 and 5 and even rows columns 2 and 4, the same checkerboard as
        // isGivenCell; the two must change together. Starting at text column 5, the digits land on
        // the columns gridCellTextColumn gives: 7, 15 and 23, or 11 and 19.
        if (i % 2 == 1) {
            screen.writeText("║ "_cp437);
            screen.writeText(grid.hiddenNumber(i, 1));
            screen.writeText(" ║ ░ ║ "_cp437);
            screen.writeText(grid.hiddenNumber(i, 3));
            screen.writeText(" ║ ░ ║ "_cp437);
            screen.writeText(grid.hiddenNumber(i, 5));
            screen.writeText(" ║ = "_cp437);
        } else {
            screen.writeText("║ ░ ║ "_cp437);
            screen.writeText(grid.hiddenNumber(i, 2));
            screen.writeText(" ║ ░ ║ "_cp437);
            screen.writeText(grid.hiddenNumber(i, 4));
            screen.writeText(" ║ ░ ║ = "_cp437);
        }
        screen.setForeground(11);
        screen.writeTextLine(std::to_string(grid.rowTotals[static_cast<std::size_t>(i)]));
        screen.setForeground(15);
        if (i < 5) {
            screen.setTextPosition(gridCellTextRow(i) + 1, 5);
            screen.writeTextLine("╠═══╬═══╬═══╬═══╬═══╣"_cp437);
        } else {
            screen.setTextPosition(16, 5);
            screen.writeTextLine("╚═══╩═══╩═══╩═══╩═══╝"_cp437);
        }
    }
}

void drawColumnTotals(ScreenServices& screen, const PuzzleGrid& grid) {
    screen.setForeground(11);
    screen.setTextPosition(17, 5);
    // Two blanks put the first total at text column 7, under its digits. A two-digit total and the
    // two characters after it fill the grid's step of four columns, so the next starts at 11.
    screen.writeText("  ");
    for (int j = 1; j <= 4; ++j) {
        screen.writeText(grid.columnTotals[static_cast<std::size_t>(j)]);
        screen.writeText("│ "_cp437);
    }
    screen.writeText(grid.columnTotals[5]);
    screen.writeTextLine(" ");
}

void drawRulesBox(ScreenServices& screen) {
    screen.setForeground(15);
    const auto rulesLine = [&](int row, std::string_view text) {
        screen.setTextPosition(row, 3);
        screen.writeTextLine(text);
    };
    rulesLine(19, "                                ");
    rulesLine(20, "  Hidden numbers ░ are 1 to 9.  "_cp437);
    rulesLine(21, "      There are no Zeros.       ");
    rulesLine(22, "    Each number appears ONCE    ");
    rulesLine(23, "    in its respective row and   ");
    rulesLine(24, "    column.                     ");
    screen.setTextPosition(25, 3);
    // The two pieces of this row have 9 and 23 characters, together the 32 of the other rows.
    screen.setForeground(11);
    screen.writeText("  Totals ");
    screen.setForeground(15);
    screen.writeTextLine("are on the right and   ");
    rulesLine(26, "  underneath.                   ");
    rulesLine(27, "                                ");

    // Two boxes one pixel apart make a double-thick outline. Row 233 here is screen row 56 + 233 =
    // 289.
    screen.drawLine(Point{17, 233}, Point{270, 374}, 4, LineShape::Box);
    screen.drawLine(Point{18, 234}, Point{269, 373}, 4, LineShape::Box);
}

void drawKeyLegend(ScreenServices& screen) {
    const auto piece = [&](int colour, std::string_view text) {
        screen.setForeground(colour);
        screen.writeText(text);
    };
    const auto pieceAt = [&](int column, int colour, std::string_view text) {
        screen.setTextPosition(29, column);
        piece(colour, text);
    };
    // Blanks columns 2 to 79 first. The pieces are then fitted by length: " Or ", "?" and "
    // Solution █" run from column 19 to 34, and the next starts at 35, so a longer text would be
    // overwritten.
    pieceAt(2, 2, std::string(78, ' '));
    pieceAt(2, 14, " P ");
    piece(2, "New Puzzle █"_cp437);
    pieceAt(18, 14, "/");
    piece(2, " Or ");
    piece(14, "?");
    piece(2, " Solution █"_cp437);
    pieceAt(35, 14, " ←↑↓→"_cp437);
    piece(2, " Cursor █"_cp437);
    pieceAt(49, 14, " Spacebar");
    piece(2, " To Blank █"_cp437);
    pieceAt(69, 14, " Q");
    piece(2, " To Quit ");
}

}  // namespace

void drawBoard(ScreenServices& screen, const PuzzleGrid& grid) {
    screen.setViewport(0, 59, 639, 479, 7);
    // Replaces the viewport set just above, whose top is 59 and not 56; left out, the rules box
    // would sit three pixels too low.
    screen.setViewport(boardArea.left, boardArea.top, boardArea.right, boardArea.bottom);
    drawGrid(screen, grid);
    drawColumnTotals(screen, grid);
    drawRulesBox(screen);
    drawKeyLegend(screen);
}

}  // namespace crossnumber
