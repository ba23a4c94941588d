/*
 * Shows the answer beside the board and waits there until it is dismissed. The region is blanked,
 * filled and blanked again, so whatever is drawn must stay inside the bounds in the header, or it
 * would remain on the screen afterwards. The puzzle is only read.
 */
#include "screens/SolutionView.h"

#include <string>

#include "machine/Cp437.h"
#include "screens/BoardScreen.h"

namespace crossnumber {

namespace {

// Covers text columns 37 to 77 in rows 5 to 26.
void blankRegion(ScreenServices& screen) {
    const std::string blanks(solutionRegionWidth, ' ');
    for (int row = solutionRegionBottom; row >= solutionRegionTop; --row) {
        screen.setTextPosition(row, solutionRegionLeft);
        screen.writeText(blanks);
    }
}

void drawSolvedGrid(ScreenServices& screen, const PuzzleGrid& grid) {
    screen.setForeground(11);
    screen.setTextPosition(5, 44);
    screen.writeTextLine("Solution");
    screen.setTextPosition(6, 38);
    screen.writeTextLine("╔═══╦═══╦═══╦═══╦═══╗"_cp437);
    for (int i = 1; i <= 5; ++i) {
        // Shares the board's row formula, so both grids line up; the frame starts at column 38
        // instead of 5, which moves each digit 33 columns to the right.
        screen.setTextPosition(gridCellTextRow(i), 38);
        screen.writeText("║ "_cp437);
        for (int j = 1; j <= 4; ++j) {
            screen.writeText(grid.hiddenNumber(i, j));
            screen.writeText(" ║ "_cp437);
        }
        screen.writeText(grid.hiddenNumber(i, 5));
        screen.writeText(" ║ = "_cp437);
        screen.writeTextLine(std::to_string(grid.rowTotal(i)));
        if (i < 5) {
            screen.setTextPosition(gridCellTextRow(i) + 1, 38);
            screen.writeTextLine("╠═══╬═══╬═══╬═══╬═══╣"_cp437);
        }
    }
    screen.setTextPosition(16, 38);
    screen.writeTextLine("╚═══╩═══╩═══╩═══╩═══╝"_cp437);
    screen.setTextPosition(17, 38);
    screen.writeText("  ");
    for (int j = 1; j <= 4; ++j) {
        screen.writeText(grid.columnTotal(j));
        screen.writeText("│ "_cp437);
    }
    screen.writeText(grid.columnTotal(5));
    screen.writeTextLine(" ");
}

}  // namespace

void showSolution(ScreenServices& screen, KeyboardServices& keyboard, const PuzzleGrid& grid) {
    blankRegion(screen);
    drawSolvedGrid(screen, grid);
    screen.setForeground(14);
    // The 18 characters of the prompt end at column 61, inside the region, so the final blanking
    // removes them.
    screen.setTextPosition(25, 44);
    screen.writeText("Press Spacebar....");
    // Only a blank closes the view; every other key is dropped unseen.
    while (keyboard.readKey() != " ") {
    }
    // The whole region, so that no stale prompt stays on the screen.
    blankRegion(screen);
}

}  // namespace crossnumber
