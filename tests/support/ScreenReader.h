#pragma once

// Reads text back from the display memory the way the player sees it: in GraphicsMode by
// matching each 8 x 16 cell against the glyphs of the embedded font, in TextMode from the cells.
//
// GraphicsMode: a cell is a text cell when all its non-zero pixels have one colour and the mask
// of those pixels is a glyph of font8x16; its foreground is that colour, its background 0. An
// all-zero cell reads as a blank (code 32, foreground 0). Anything else is graphics: no text.
// A cell filled wholly in one colour c reads as █ in colour c, ▀ ▄ ▌ ▐ likewise from graphics
// of that shape, since the pixels cannot tell them apart.
// TextMode: every cell is a text cell and reads as stored.
// In both modes the blank glyphs 0, 32 and 255 read as 32 (a space).
//
// Rows and columns count from 1 (rows 1-30 in GraphicsMode, 1-25 in TextMode, columns 1-80); a
// position off the screen throws std::out_of_range.

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/DisplayMemory.h"

namespace crossnumber::testing {

struct ReadCell {
    std::uint8_t character = ' ';  // code page 437
    int foreground = 0;
    int background = 0;

    friend bool operator==(const ReadCell&, const ReadCell&) = default;
    friend std::ostream& operator<<(std::ostream& out, const ReadCell& cell);
};

struct CellPosition {
    int row = 0;
    int column = 0;

    friend bool operator==(const CellPosition&, const CellPosition&) = default;
    friend std::ostream& operator<<(std::ostream& out, const CellPosition& position);
};

// A non-text cell in the results of readText: code 0 never reads back (it reads as 32).
inline constexpr char nonTextCell = '\0';
// A non-text cell in the results of readTextUtf8 and screenTextUtf8: U+FFFD.
inline constexpr std::string_view nonTextCellUtf8 = "\xEF\xBF\xBD";

// 30 in GraphicsMode, 25 in TextMode.
int screenRows(const DisplayMemory& memory);

// The cell as the player sees it, or nothing when it is not a text cell (graphics lie there).
std::optional<ReadCell> readCell(const DisplayMemory& memory, int row, int column);
std::vector<std::optional<ReadCell>> readCells(const DisplayMemory& memory, int row, int column, int length);

// The characters of `length` cells from (row, column) as code page 437 bytes; a non-text cell
// reads as nonTextCell.
std::string readText(const DisplayMemory& memory, int row, int column, int length);
// The same as UTF-8, for readable assertions: EXPECT_EQ(readTextUtf8(m, 6, 5, 5), "╔═══╦").
// A non-text cell reads as nonTextCellUtf8 ("�").
std::string readTextUtf8(const DisplayMemory& memory, int row, int column, int length);
// A whole row, all 80 columns, as UTF-8.
std::string readRowUtf8(const DisplayMemory& memory, int row);
// The whole screen as UTF-8, one line per row ending in '\n', trailing blanks removed: for
// failure messages (EXPECT_...(...) << screenTextUtf8(m)).
std::string screenTextUtf8(const DisplayMemory& memory);

// The foreground of each of `length` cells from (row, column); -1 for a non-text cell, 0 for a
// blank cell in GraphicsMode.
std::vector<int> foregroundsOf(const DisplayMemory& memory, int row, int column, int length);
// The one foreground all non-blank cells of the range share; nothing when they differ, when a
// cell is not a text cell, or when every cell is blank.
std::optional<int> commonForeground(const DisplayMemory& memory, int row, int column, int length);

// The first position, row by row, where the UTF-8 text reads on the screen (within one row).
std::optional<CellPosition> findText(const DisplayMemory& memory, std::string_view utf8Text);

// Code page 437 bytes as UTF-8 (1 to 31 and 127 as their graphic symbols).
std::string cp437ToUtf8(std::string_view cp437Text);

}  // namespace crossnumber::testing
