#pragma once

#include <cstdint>
#include <string>

#include "machine/DisplayMemory.h"

namespace crossnumber {

// The screen's text rows: 30 in the graphics mode, 25 in the text mode.
[[nodiscard]] int screenTextRows(const DisplayMemory& memory);

// Columns `firstColumn` to `lastColumn` of a text row (1-based) as UTF-8 for a screen reader:
// the characters written there, turned from code page 437 into Unicode, with what means
// nothing when spoken left out. Box drawing, blocks and shades are dropped; blanks are run
// together and trimmed.
[[nodiscard]] std::string spokenText(const DisplayMemory& memory, int row, int firstColumn, int lastColumn);

// A whole text row read so.
[[nodiscard]] inline std::string spokenRow(const DisplayMemory& memory, int row) { return spokenText(memory, row, 1, textColumns); }

}  // namespace crossnumber
