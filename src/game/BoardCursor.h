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

// The twelve open cells, row by row.
inline constexpr std::array<GridPosition, 12> openCells = [] {
    std::array<GridPosition, 12> cells{};
    std::size_t count = 0;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            if (isOpenCell(row, column)) cells[count++] = {row, column};
        }
    }
    return cells;
}();

// Where an arrow key takes the cursor from an open cell; always another open cell.
GridPosition cellAfterMove(GridPosition from, CursorDirection direction);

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
PixelBox cellBox(GridPosition cell);

// The part of the picture that holds the board in play: the grid's frame, the row totals to
// its right, the column totals under it, and so the cursor's underline, which stays inside the
// frame. Everything else on the board (the rules box, the legend) lies outside it.
PixelBox boardBox();

// The shortest side of an open cell's box, in picture pixels: what a finger must hit.
int smallestOpenCellSide();

// The open cell whose box holds the point; none on a given cell, a total, the rules box or
// anywhere off the grid.
std::optional<GridPosition> openCellAt(PicturePoint point);

// The fewest arrow moves, by the move table, that take the cursor from one open cell to
// another (none when they are the same). Of several equally short ways the one trying
// Up, Down, Left and Right first, in that order, is taken.
std::vector<CursorDirection> movesBetween(GridPosition from, GridPosition to);

// Where the cursor stands on a new board.
inline constexpr GridPosition firstCursorCell{1, 2};

// The open cell that typed digits go to, marked by a short yellow underline below it.
// The text cursor always stands on the cell.
class BoardCursor {
public:
    void reset(ScreenServices& screen);
    void move(ScreenServices& screen, CursorDirection direction);
    void placeTextCursor(ScreenServices& screen) const {
        screen.setTextPosition(gridCellTextRow(cell_.row), gridCellTextColumn(cell_.column));
    }

    [[nodiscard]] GridPosition cell() const { return cell_; }
    [[nodiscard]] std::int16_t markerX() const { return markerX_; }
    [[nodiscard]] std::int16_t markerY() const { return markerY_; }

private:
    void drawMarker(ScreenServices& screen, int colour) const;

    GridPosition cell_ = firstCursorCell;
    // Where the marker was last drawn, in board-area coordinates; it is erased there.
    std::int16_t markerX_ = 80;
    std::int16_t markerY_ = 58;
};

}  // namespace crossnumber
