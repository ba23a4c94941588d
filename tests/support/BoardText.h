#pragma once

// The tests name a grid cell by where the board shows it: grid row r stands in text row
// 5 + 2r (7 to 15), grid column c in text column 3 + 4c (7 to 23).

#include <string>

#include "puzzle/PuzzleGrid.h"

namespace crossnumber::testing {

// A text cell of the screen, rows and columns counted from 1.
struct TextCell {
    int row = 0;
    int column = 0;
};

// The grid cell that the board shows at a text cell of the grid.
constexpr GridPosition cellAtText(int textRow, int textColumn) { return {(textRow - 5) / 2, (textColumn - 3) / 4}; }
// The text cell where the board shows a grid cell.
constexpr TextCell textCellOf(GridPosition cell) { return {5 + 2 * cell.row, 3 + 4 * cell.column}; }

// "(7,11)": a grid cell by its text row and column.
inline std::string textName(GridPosition cell) {
    const TextCell text = textCellOf(cell);
    return "(" + std::to_string(text.row) + "," + std::to_string(text.column) + ")";
}

}  // namespace crossnumber::testing
