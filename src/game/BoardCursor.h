#pragma once

#include "display/ScreenServices.h"

namespace crossnumber {

// The open cell that typed digits go to. For now it stays on the first open cell.
class BoardCursor {
public:
    void reset(ScreenServices& screen) { placeTextCursor(screen); }
    void placeTextCursor(ScreenServices& screen) const { screen.setTextPosition(row_, column_); }
    [[nodiscard]] int row() const { return row_; }
    [[nodiscard]] int column() const { return column_; }

private:
    int row_ = 7;
    int column_ = 11;
};

}  // namespace crossnumber
