#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/BoardCursor.h"
#include "game/GameController.h"
#include "machine/DisplayMemory.h"

namespace crossnumber {

// The screen's text for a screen reader, one line per text row (1-based: line 1 is row 1). On a
// board the grid's open cells read "hidden" or "typed" and their digit, and the column totals are
// labelled; the Solution view's rows follow the screen's rows as lines of their own.
[[nodiscard]] std::vector<std::string> screenTextLines(const DisplayMemory& display, GamePhase phase);

// How the cell under the cursor reads: "Row 1, column 2: hidden", or "...: typed 7".
[[nodiscard]] std::string cursorCellText(const DisplayMemory& display, GridPosition cell);

// What a screen reader is told politely as the screen changes: a new puzzle, the cell under the
// cursor whenever it moves or shows something else, the Solution view as it opens and closes,
// and the closing screen. Lines are separated by '\n'.
class ScreenAnnouncer {
public:
    // The words for the screen as it now is; empty when there is nothing new to say.
    [[nodiscard]] std::string screenChanged(const DisplayMemory& display, const GameController& game);

private:
    GamePhase announcedPhase_ = GamePhase::Title;
    int announcedPuzzle_ = 0;
    GridPosition announcedCell_{0, 0};
    std::uint8_t announcedCharacter_ = 0;
};

}  // namespace crossnumber
