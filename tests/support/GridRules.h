#pragma once

// The puzzle's rules checked on a grid alone, for the soak test and the game fuzz target.

#include <array>
#include <cstddef>
#include <sstream>
#include <string>

#include "puzzle/PuzzleGrid.h"

namespace crossnumber::testing {

// A hidden number's value, 1 to 9, or 0 when it is no such digit.
inline int digitValue(const std::string& text) { return text.size() == 1 && text[0] >= '1' && text[0] <= '9' ? text[0] - '0' : 0; }

// The row and column rule and the totals, from the grid alone.
inline std::string gridFault(const PuzzleGrid& grid) {
    std::ostringstream fault;
    for (int line = 1; line <= 5; ++line) {
        std::array<bool, 10> inRow{};
        std::array<bool, 10> inColumn{};
        int rowSum = 0;
        int columnSum = 0;
        for (int k = 1; k <= 5; ++k) {
            const int inRowValue = digitValue(grid.hiddenNumber(line, k));
            const int inColumnValue = digitValue(grid.hiddenNumber(k, line));
            if (inRowValue == 0 || inRow[static_cast<std::size_t>(inRowValue)]) fault << "row " << line << " breaks the rule; ";
            if (inColumnValue == 0 || inColumn[static_cast<std::size_t>(inColumnValue)]) {
                fault << "column " << line << " breaks the rule; ";
            }
            inRow[static_cast<std::size_t>(inRowValue)] = true;
            inColumn[static_cast<std::size_t>(inColumnValue)] = true;
            rowSum += inRowValue;
            columnSum += inColumnValue;
        }
        if (grid.rowTotal(line) != rowSum) fault << "row total " << line << " is " << grid.rowTotal(line) << "; ";
        if (grid.columnTotal(line) != std::to_string(columnSum)) {
            fault << "column total " << line << " is \"" << grid.columnTotal(line) << "\"; ";
        }
    }
    return fault.str();
}

}  // namespace crossnumber::testing
