#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/Host.h"
#include "machine/ScreenServices.h"
#include "puzzle/PuzzleGrid.h"
#include "screens/BoardScreen.h"

namespace crossnumber {

enum class CursorDirection { Up, Down, Left, Right };

// A text cell of the board: row 7 to 15, column 7 to 23.
struct BoardCell {
    int row = 7;
    int column = 11;
    friend bool operator==(const BoardCell&, const BoardCell&) = default;
};

// The twelve open cells, row by row, where the board shows them.
inline constexpr std::array<BoardCell, 12> openCells = [] {
    std::array<BoardCell, 12> cells{};
    std::size_t count = 0;
    for (int gridRow = 1; gridRow <= 5; ++gridRow) {
        for (int gridColumn = 1; gridColumn <= 5; ++gridColumn) {
            if (isOpenCell(gridRow, gridColumn)) cells[count++] = {gridCellTextRow(gridRow), gridCellTextColumn(gridColumn)};
        }
    }
    return cells;
}();

// Where an arrow key takes the cursor from an open cell; always another open cell.
BoardCell cellAfterMove(BoardCell from, CursorDirection direction);

// A rectangle of picture pixels, both corners included.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] bool contains(PicturePoint point) const {
        return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// The box the board's grid frame draws around a cell of the grid, in picture pixels: from the
// middle of the double frame line on one side to the middle of the one on the other, and out to
// the frame's outer edge along the grid's border. The 25 boxes tile the grid without overlap, so
// a press anywhere on the grid lands in exactly one cell.
PixelBox cellBox(BoardCell cell);

// The part of the picture that holds the board in play: the grid's frame, the row totals to
// its right, the column totals under it, and so the cursor's underline, which stays inside the
// frame. Everything else on the board (the rules box, the legend) lies outside it.
PixelBox boardBox();

// The shortest side of an open cell's box, in picture pixels: what a finger must hit.
int smallestOpenCellSide();

// The open cell whose box holds the point; none on a given cell, a total, the rules box or
// anywhere off the grid.
std::optional<BoardCell> openCellAt(PicturePoint point);

// The fewest arrow moves, by the move table, that take the cursor from one open cell to
// another (none when they are the same). Of several equally short ways the one trying
// Up, Down, Left and Right first, in that order, is taken.
std::vector<CursorDirection> movesBetween(BoardCell from, BoardCell to);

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
