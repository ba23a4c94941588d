#include "game/BoardCursor.h"

namespace crossnumber {

BoardCell cellAfterMove(BoardCell from, CursorDirection direction) {
    const int row = from.row;
    const int column = from.column;
    switch (direction) {
        case CursorDirection::Right:
            if (column == 7 || column == 11 || column == 15) return {row, column + 8};
            if (column == 23) return {row + 2, 19};
            if (column == 19 && (row == 7 || row == 11)) return {row + 2, 23};
            if (column == 19 && row == 15) return {7, 11};
            break;
        case CursorDirection::Left:
            if (column == 23 || column == 19 || column == 15) return {row, column - 8};
            if (column == 11 && (row == 7 || row == 11)) return {row + 2, 7};
            if (column == 7 && (row == 9 || row == 13)) return {row + 2, 11};
            if (column == 11 && row == 15) return {7, 19};
            break;
        case CursorDirection::Up:
            if (row == 11 || row == 13 || row == 15) return {row - 4, column};
            if (row == 7) return {15, column};
            if (row == 9) return {13, column};
            break;
        case CursorDirection::Down:
            if (row == 7 || row == 9 || row == 11) return {row + 4, column};
            if (row == 13) return {9, column};
            if (row == 15) return {7, column};
            break;
    }
    return from;  // not reached from an open cell
}

void BoardCursor::drawMarker(ScreenServices& screen, int colour) const {
    screen.drawLine(Point{static_cast<double>(markerX_), static_cast<double>(markerY_)},
                    Point{static_cast<double>(markerX_ + 8), static_cast<double>(markerY_)}, colour,
                    LineShape::Line);
}

void BoardCursor::reset(ScreenServices& screen) {
    cell_ = BoardCell{7, 11};
    markerX_ = 80;
    markerY_ = 58;
    drawMarker(screen, 14);
    placeTextCursor(screen);
}

void BoardCursor::move(ScreenServices& screen, CursorDirection direction) {
    drawMarker(screen, 0);
    cell_ = cellAfterMove(cell_, direction);
    placeTextCursor(screen);
    markerX_ = static_cast<std::int16_t>(cell_.column * 8 - 8);
    markerY_ = static_cast<std::int16_t>(cell_.row * 16 - 54);
    drawMarker(screen, 14);
}

}  // namespace crossnumber
