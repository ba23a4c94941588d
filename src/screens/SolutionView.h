#pragma once

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "puzzle/PuzzleGrid.h"

namespace crossnumber {

// The text cells the Solution view draws in, to the right of the board, and blanks again.
inline constexpr int solutionRegionTop = 5;
inline constexpr int solutionRegionBottom = 26;
inline constexpr int solutionRegionLeft = 37;
inline constexpr int solutionRegionWidth = 41;

// Shows the solved grid with its totals to the right of the board until Space is pressed,
// then blanks its region again. The board, the player's digits and the cursor stay as they were.
void showSolution(ScreenServices& screen, KeyboardServices& keyboard, const PuzzleGrid& grid);

}  // namespace crossnumber
