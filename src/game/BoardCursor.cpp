#include "game/BoardCursor.h"

#include <algorithm>
#include <cstddef>

namespace crossnumber {

namespace {

// The grid's frame covers text rows 6 to 16 and columns 5 to 25 (8 x 16 pixels a cell). A cell's
// character stands at odd rows 7 to 15 and columns 7, 11, ... 23; the frame lines lie one row
// above and below it and two columns to each side. A double frame line's middle is pixel 4 of
// its character across and pixel 8 down.
constexpr int gridFirstRow = gridCellTextRow(1), gridLastRow = gridCellTextRow(5);
constexpr int gridFirstColumn = gridCellTextColumn(1), gridLastColumn = gridCellTextColumn(5);
constexpr int frameLeft = (gridFirstColumn - 3) * 8;       // pixel 32
constexpr int frameRight = (gridLastColumn + 2) * 8 - 1;   // pixel 199
constexpr int frameTop = (gridFirstRow - 2) * 16;          // pixel 80
constexpr int frameBottom = (gridLastRow + 1) * 16 - 1;    // pixel 255

constexpr std::array<CursorDirection, 4> directions{CursorDirection::Up, CursorDirection::Down, CursorDirection::Left,
                                                    CursorDirection::Right};

std::size_t openCellIndex(GridPosition cell) {
    return static_cast<std::size_t>(std::find(openCells.begin(), openCells.end(), cell) - openCells.begin());
}

}  // namespace

GridPosition cellAfterMove(GridPosition from, CursorDirection direction) {
    const int row = from.row;
    const int column = from.column;
    switch (direction) {
        case CursorDirection::Right:
            if (column <= 3) return {row, column + 2};
            if (column == 5) return {row + 1, 4};
            if (column == 4 && (row == 1 || row == 3)) return {row + 1, 5};
            if (column == 4 && row == 5) return {1, 2};
            break;
        case CursorDirection::Left:
            if (column >= 3) return {row, column - 2};
            if (column == 2 && (row == 1 || row == 3)) return {row + 1, 1};
            if (column == 1 && (row == 2 || row == 4)) return {row + 1, 2};
            if (column == 2 && row == 5) return {1, 4};
            break;
        case CursorDirection::Up:
            if (row >= 3) return {row - 2, column};
            if (row == 1) return {5, column};
            if (row == 2) return {4, column};
            break;
        case CursorDirection::Down:
            if (row <= 3) return {row + 2, column};
            if (row == 4) return {2, column};
            if (row == 5) return {1, column};
            break;
    }
    return from;  // not reached from an open cell
}

PixelBox cellBox(GridPosition cell) {
    const int textRow = gridCellTextRow(cell.row);
    const int textColumn = gridCellTextColumn(cell.column);
    // The middle of the vertical frame line two columns to the left, and of the one two to the right.
    const int left = textColumn == gridFirstColumn ? frameLeft : (textColumn - 3) * 8 + 4;
    const int right = textColumn == gridLastColumn ? frameRight : (textColumn + 1) * 8 + 3;
    // The middle of the frame line one row above, and of the one below.
    const int top = textRow == gridFirstRow ? frameTop : (textRow - 2) * 16 + 8;
    const int bottom = textRow == gridLastRow ? frameBottom : textRow * 16 + 7;
    return {left, top, right, bottom};
}

PixelBox boardBox() {
    return {frameLeft, frameTop, rowTotalsLastTextColumn * 8 - 1, columnTotalsTextRow * 16 - 1};
}

int smallestOpenCellSide() {
    int side = screenWidth;
    for (const GridPosition cell : openCells) {
        const PixelBox box = cellBox(cell);
        side = std::min({side, box.right - box.left + 1, box.bottom - box.top + 1});
    }
    return side;
}

std::optional<GridPosition> openCellAt(PicturePoint point) {
    for (const GridPosition cell : openCells) {
        if (cellBox(cell).contains(point)) return cell;
    }
    return std::nullopt;
}

std::vector<CursorDirection> movesBetween(GridPosition from, GridPosition to) {
    const std::size_t start = openCellIndex(from);
    const std::size_t goal = openCellIndex(to);
    if (start >= openCells.size() || goal >= openCells.size() || start == goal) return {};
    // Breadth first over the move table, remembering how each cell was first reached.
    struct Step {
        std::size_t from = 0;
        CursorDirection direction = CursorDirection::Up;
        bool reached = false;
    };
    std::array<Step, openCells.size()> steps{};
    steps[start].reached = true;
    std::array<std::size_t, openCells.size()> queue{};
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = start;
    while (head < tail && !steps[goal].reached) {
        const std::size_t at = queue[head++];
        for (const CursorDirection direction : directions) {
            const std::size_t next = openCellIndex(cellAfterMove(openCells[at], direction));
            if (next >= openCells.size() || steps[next].reached) continue;
            steps[next] = {at, direction, true};
            queue[tail++] = next;
        }
    }
    if (!steps[goal].reached) return {};  // not so for the move table, whose cells all reach each other
    std::vector<CursorDirection> moves;
    for (std::size_t at = goal; at != start; at = steps[at].from) moves.push_back(steps[at].direction);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

void BoardCursor::drawMarker(ScreenServices& screen, int colour) const {
    screen.drawLine(Point{static_cast<double>(markerX_), static_cast<double>(markerY_)},
                    Point{static_cast<double>(markerX_ + 8), static_cast<double>(markerY_)}, colour,
                    LineShape::Line);
}

void BoardCursor::reset(ScreenServices& screen) {
    cell_ = firstCursorCell;
    markerX_ = 80;
    markerY_ = 58;
    drawMarker(screen, 14);
    placeTextCursor(screen);
}

void BoardCursor::move(ScreenServices& screen, CursorDirection direction) {
    drawMarker(screen, 0);
    cell_ = cellAfterMove(cell_, direction);
    placeTextCursor(screen);
    // Under the cell's character, in board-area coordinates.
    markerX_ = static_cast<std::int16_t>(gridCellTextColumn(cell_.column) * 8 - 8);
    markerY_ = static_cast<std::int16_t>(gridCellTextRow(cell_.row) * 16 - 54);
    drawMarker(screen, 14);
}

}  // namespace crossnumber
