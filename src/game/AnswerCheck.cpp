/*
 * Recomputes the sums of the five-by-five grid from the characters on the display and compares
 * them with the totals drawn there. One pass over the rows checks the row totals and gathers the
 * column sums, which a second pass compares. Nothing is kept between calls.
 */
#include "game/AnswerCheck.h"

#include <optional>

#include "screens/BoardScreen.h"

namespace crossnumber {

namespace {

std::optional<int> digitAt(const DisplayMemory& display, int row, int column) {
    const std::uint8_t shown = display.graphicsCharacter(row, column);
    // Zero counts as no digit, so a cell showing "0" fails like a blank one.
    if (shown < '1' || shown > '9') return std::nullopt;
    return shown - '0';
}

// A total as the board writes it: two digits from this text column on.
std::optional<int> totalAt(const DisplayMemory& display, int row, int column) {
    const std::uint8_t tens = display.graphicsCharacter(row, column);
    const std::uint8_t ones = display.graphicsCharacter(row, column + 1);
    // Both places must hold digits: 7 is read from "07", not from a blank and "7".
    if (tens < '0' || tens > '9' || ones < '0' || ones > '9') return std::nullopt;
    return (tens - '0') * 10 + (ones - '0');
}

// The row's total stands after the "=" to the right of the grid.
std::optional<int> rowTotalAt(const DisplayMemory& display, int row) {
    // The total's digits stand two and three columns after the "=", so the bound keeps the second
    // within the text columns.
    for (int column = gridCellTextColumn(5) + 1; column + 3 <= textColumns; ++column) {
        if (display.graphicsCharacter(row, column) == '=') return totalAt(display, row, column + 2);
    }
    return std::nullopt;
}

}  // namespace

bool answerHolds(const DisplayMemory& display, GamePhase phase) {
    if (display.mode != DisplayMode::GraphicsMode || (phase != GamePhase::Board && phase != GamePhase::Solution)) {
        return false;
    }
    // Indexed by grid column from 1; element 0 stays unused.
    int columnSums[6] = {0, 0, 0, 0, 0, 0};
    for (int row = 1; row <= 5; ++row) {
        int rowSum = 0;
        for (int column = 1; column <= 5; ++column) {
            const std::optional<int> digit = digitAt(display, gridCellTextRow(row), gridCellTextColumn(column));
            if (!digit) return false;
            rowSum += *digit;
            columnSums[column] += *digit;
        }
        // An empty optional equals no number, so an unreadable total fails too.
        if (rowTotalAt(display, gridCellTextRow(row)) != rowSum) return false;
    }
    for (int column = 1; column <= 5; ++column) {
        if (totalAt(display, columnTotalsTextRow, gridCellTextColumn(column)) != columnSums[column]) return false;
    }
    return true;
}

}  // namespace crossnumber
