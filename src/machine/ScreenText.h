#pragma once

#include <cstdint>
#include <string>

#include "machine/DisplayMemory.h"

namespace crossnumber {

// The light shade "░", which marks an open cell of the board: it reads as "hidden".
inline constexpr std::uint8_t lightShade = 176;

// The screen's text rows: 30 in the graphics mode, 25 in the text mode.
[[nodiscard]] int screenTextRows(const DisplayMemory& memory);

// One text row (1-based) as UTF-8 for a screen reader: the characters written to it, turned
// from code page 437 into Unicode, with what means nothing when spoken left out. Box drawing,
// blocks and shades are dropped, except the light shade "░", which marks a hidden cell and
// reads as the word "hidden"; blanks are run together and trimmed.
[[nodiscard]] std::string spokenRow(const DisplayMemory& memory, int row);

}  // namespace crossnumber
