#pragma once

#include "machine/ScreenServices.h"
#include "puzzle/PuzzleGrid.h"

namespace crossnumber {

// The board's viewport, below the header band: its top-left corner is the origin of every
// graphics coordinate while a board is shown.
inline constexpr PixelRect boardArea{0, 56, 639, 479};

// Draws the playing screen for a puzzle: the grid with its given numbers and shaded open
// cells, the totals, the rules box and the key legend. Leaves the board area's viewport set.
void drawBoard(ScreenServices& screen, const PuzzleGrid& grid);

}  // namespace crossnumber
