#pragma once

#include "machine/ScreenServices.h"
#include "puzzle/PuzzleGrid.h"

namespace crossnumber {

// The board's viewport, below the header band: its top-left corner is the origin of every
// graphics coordinate while a board is shown.
inline constexpr PixelRect boardArea{0, 56, 639, 479};

// Where the board shows grid cell (row, column), both 1 to 5, in text cells.
constexpr int gridCellTextRow(int gridRow) { return 5 + 2 * gridRow; }
constexpr int gridCellTextColumn(int gridColumn) { return 3 + 4 * gridColumn; }
// The grid row or column (1 to 5) shown in a text row or column, 0 where none is.
constexpr int gridRowAt(int textRow) {
    return textRow >= 7 && textRow <= 15 && textRow % 2 == 1 ? (textRow - 5) / 2 : 0;
}
constexpr int gridColumnAt(int textColumn) {
    return textColumn >= 7 && textColumn <= 23 && (textColumn - 3) % 4 == 0 ? (textColumn - 3) / 4 : 0;
}
// The text row of the column totals under the grid.
inline constexpr int columnTotalsTextRow = 17;
// The last text column of the row totals, two digits right of the grid.
inline constexpr int rowTotalsLastTextColumn = 30;

// Draws the playing screen for a puzzle: the grid with its given numbers and shaded open
// cells, the totals, the rules box and the key legend. Leaves the board area's viewport set.
void drawBoard(ScreenServices& screen, const PuzzleGrid& grid);

}  // namespace crossnumber
