#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace crossnumber {

// Cell k = 5 (row - 1) + column, rows and columns 1..5, cells 1..25 row by row.
constexpr int cellNumber(int row, int column) { return 5 * (row - 1) + column; }
constexpr int rowOfCell(int cell) { return (cell - 1) / 5 + 1; }
constexpr int columnOfCell(int cell) { return (cell - 1) % 5 + 1; }

// A cell of the grid by its row and column, both 1 to 5.
struct GridPosition {
    int row = 1;
    int column = 1;
    friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

// The fixed checkerboard: 13 given cells (row + column even, the odd-numbered cells) and
// 12 open cells (row + column odd).
constexpr bool isGivenCell(int row, int column) { return (row + column) % 2 == 0; }
constexpr bool isOpenCell(int row, int column) { return !isGivenCell(row, column); }

// One puzzle. Created afresh for every puzzle; index 0 of every array is unused.
struct PuzzleGrid {
    // One-character decimal texts "1".."9", cells 1..25; empty until drawn.
    std::vector<std::string> hiddenNumbers = std::vector<std::string>(26);
    // Sums of rows 1..5; 0 until the row's cells are drawn.
    std::vector<std::int16_t> rowTotals = std::vector<std::int16_t>(6);
    // Sums of columns 1..5 as decimal text without leading blank; empty until all cells are drawn.
    std::vector<std::string> columnTotals = std::vector<std::string>(6);

    [[nodiscard]] const std::string& hiddenNumber(int cell) const {
        return hiddenNumbers[static_cast<std::size_t>(cell)];
    }
    [[nodiscard]] const std::string& hiddenNumber(int row, int column) const {
        return hiddenNumber(cellNumber(row, column));
    }
    [[nodiscard]] std::int16_t rowTotal(int row) const { return rowTotals[static_cast<std::size_t>(row)]; }
    [[nodiscard]] const std::string& columnTotal(int column) const {
        return columnTotals[static_cast<std::size_t>(column)];
    }
};

}  // namespace crossnumber
