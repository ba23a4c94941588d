#pragma once

#include "game/GameController.h"
#include "machine/DisplayMemory.h"

namespace crossnumber {

// Whether the board on the screen adds up, read from the screen as a player reads it: every
// open cell holds a digit and every row and column sums to the total shown beside it. The game
// itself never checks; a host may say so beside the picture. False off the board (and while
// the board's digits are not all there).
[[nodiscard]] bool answerHolds(const DisplayMemory& display, GamePhase phase);

}  // namespace crossnumber
