#pragma once

#include <cstdint>

#include "machine/ScreenServices.h"

namespace crossnumber {

enum class CursorDirection { Up, Down, Left, Right };

// A text cell of the board: row 7 to 15, column 7 to 23.
struct BoardCell {
    int row = 7;
    int column = 11;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// Where an arrow key takes the cursor from an open cell; always another open cell.
BoardCell cellAfterMove(BoardCell from, CursorDirection direction);

// The open cell that typed digits go to, marked by a short yellow underline below it.
// The text cursor always stands on the cell.
class BoardCursor {
public:
    void reset(ScreenServices& screen);
    void move(ScreenServices& screen, CursorDirection direction);
    void placeTextCursor(ScreenServices& screen) const { screen.setTextPosition(cell_.row, cell_.column); }

    [[nodiscard]] BoardCell cell() const { return cell_; }
    [[nodiscard]] int row() const { return cell_.row; }
    [[nodiscard]] int column() const { return cell_.column; }
    [[nodiscard]] std::int16_t markerX() const { return markerX_; }
    [[nodiscard]] std::int16_t markerY() const { return markerY_; }

private:
    void drawMarker(ScreenServices& screen, int colour) const;

    BoardCell cell_;
    // Where the marker was last drawn, in board-area coordinates; it is erased there.
    std::int16_t markerX_ = 80;
    std::int16_t markerY_ = 58;
};

}  // namespace crossnumber
