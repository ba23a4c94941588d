/*
 * Turns the display memory back into characters and colours. Every reading goes through readCell,
 * which checks the position and then either takes the stored text cell or matches the cell's
 * pixels against a table of glyph bitmaps. readCells repeats this over a range in one row, and the
 * text, colour and search functions are built on its results. The glyph table is filled on the
 * first graphics lookup that needs it and shared by all later ones; the display memory is only
 * read.
 */
#include "support/ScreenReader.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

#include "machine/Cp437.h"
#include "machine/Font8x16.h"
#include "machine/Utf8.h"

namespace crossnumber::testing {

namespace {

// Hashes the bitmap as two 8-byte halves. Multiplying only the first keeps two bitmaps with
// swapped halves from hashing alike by design; the map still compares whole glyphs, so a collision
// costs time, not correctness.
struct GlyphHash {
    std::size_t operator()(const Glyph& glyph) const noexcept {
        std::uint64_t halves[2];
        std::memcpy(halves, glyph.data(), sizeof halves);
        return std::hash<std::uint64_t>{}(halves[0] * 0x9E3779B97F4A7C15ULL ^ halves[1]);
    }
};

bool isBlankCode(std::uint8_t code) { return code == 0 || code == ' ' || code == 255; }

// Every glyph's bitmap and its code, built once. The blank bitmap is the space. Should two
// non-blank glyphs share a bitmap, the lower code wins, and the font test fails on the other.
const std::unordered_map<Glyph, std::uint8_t, GlyphHash>& glyphCodes() {
    static const auto codes = [] {
        std::unordered_map<Glyph, std::uint8_t, GlyphHash> map;
        // emplace leaves an existing key alone, so the order decides: the space goes in before the
        // loop, and an all-zero glyph at code 0 or 255 then cannot take its place.
        map.emplace(Glyph{}, static_cast<std::uint8_t>(' '));
        for (int code = 0; code < 256; ++code) {
            map.emplace(font8x16[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code));
        }
        return map;
    }();
    return codes;
}

// A range may end exactly at the last column: column 76 with length 5 gives 80 and passes, length
// 6 throws. A length of 0 is allowed.
void checkPosition(const DisplayMemory& memory, int row, int column, int length) {
    if (row < 1 || row > screenRows(memory) || column < 1 || length < 0 || column - 1 + length > textColumns) {
        throw std::out_of_range("ScreenReader: cells " + std::to_string(length) + " from row " +
                                std::to_string(row) + ", column " + std::to_string(column) + " are off the screen");
    }
}

// Does not check the position itself; readCell does so first. Row 2, column 3 starts at pixel (16,
// 16).
std::optional<ReadCell> readGraphicsCell(const DisplayMemory& memory, int row, int column) {
    Glyph mask{};
    int colour = 0;
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    for (int line = 0; line < cellHeight; ++line) {
        const std::uint8_t* pixels = memory.pixels.data() + static_cast<std::size_t>((top + line) * screenWidth + left);
        std::uint8_t bits = 0;
        for (int x = 0; x < cellWidth; ++x) {
            const int value = pixels[x];
            if (value == 0) continue;
            // The first non-zero pixel sets the colour that all later ones in the cell must share.
            if (colour == 0) colour = value;
            if (value != colour) return std::nullopt;  // two colours: graphics
            // The leftmost pixel is the highest bit: pixels 0 and 7 set give 0x81.
            bits = static_cast<std::uint8_t>(bits | (0x80 >> x));
        }
        mask[static_cast<std::size_t>(line)] = bits;
    }
    if (colour == 0) return ReadCell{' ', 0, 0};
    const auto& codes = glyphCodes();
    const auto found = codes.find(mask);
    if (found == codes.end()) return std::nullopt;
    return ReadCell{found->second, colour, 0};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const ReadCell& cell) {
    std::string shown;
    appendUtf8(shown, cp437ToUnicode[cell.character]);
    // The code is cast to int because a std::uint8_t would be printed as a character.
    return out << "{'" << shown << "' (" << static_cast<int>(cell.character) << "), foreground " << cell.foreground
               << ", background " << cell.background << "}";
}

std::ostream& operator<<(std::ostream& out, const CellPosition& position) {
    return out << "(row " << position.row << ", column " << position.column << ")";
}

int screenRows(const DisplayMemory& memory) {
    return memory.mode == DisplayMode::GraphicsMode ? graphicsTextRows : textModeRows;
}

std::optional<ReadCell> readCell(const DisplayMemory& memory, int row, int column) {
    checkPosition(memory, row, column, 1);
    if (memory.mode == DisplayMode::GraphicsMode) return readGraphicsCell(memory, row, column);
    const TextCell& cell = memory.cell(row, column);
    // A blank keeps its stored colours here, while a blank graphics cell reports 0 for both.
    return ReadCell{isBlankCode(cell.character) ? static_cast<std::uint8_t>(' ') : cell.character, cell.foreground,
                    cell.background};
}

std::vector<std::optional<ReadCell>> readCells(const DisplayMemory& memory, int row, int column, int length) {
    // Checks the whole range before anything is read, so that a negative length never reaches
    // reserve and the error names the full range.
    checkPosition(memory, row, column, length);
    std::vector<std::optional<ReadCell>> cells;
    cells.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) cells.push_back(readCell(memory, row, column + i));
    return cells;
}

// Gives exactly one byte per cell, so index i is column + i. The result can contain zero bytes and
// must be handled by its size, not as a C string.
std::string readText(const DisplayMemory& memory, int row, int column, int length) {
    std::string text;
    for (const auto& cell : readCells(memory, row, column, length)) {
        text += cell ? static_cast<char>(cell->character) : nonTextCell;
    }
    return text;
}

std::string readTextUtf8(const DisplayMemory& memory, int row, int column, int length) {
    std::string text;
    for (const auto& cell : readCells(memory, row, column, length)) {
        if (cell) {
            appendUtf8(text, cp437ToUnicode[cell->character]);
        } else {
            text += nonTextCellUtf8;
        }
    }
    return text;
}

std::string readRowUtf8(const DisplayMemory& memory, int row) { return readTextUtf8(memory, row, 1, textColumns); }

std::string screenTextUtf8(const DisplayMemory& memory) {
    std::string screen;
    for (int row = 1; row <= screenRows(memory); ++row) {
        std::string line = readRowUtf8(memory, row);
        // On a blank row find_last_not_of returns npos, and adding 1 wraps to 0, so the whole line
        // is erased.
        line.erase(line.find_last_not_of(' ') + 1);
        screen += line;
        screen += '\n';
    }
    return screen;
}

std::vector<int> foregroundsOf(const DisplayMemory& memory, int row, int column, int length) {
    std::vector<int> colours;
    for (const auto& cell : readCells(memory, row, column, length)) colours.push_back(cell ? cell->foreground : -1);
    return colours;
}

std::optional<int> commonForeground(const DisplayMemory& memory, int row, int column, int length) {
    std::optional<int> common;
    for (const auto& cell : readCells(memory, row, column, length)) {
        if (!cell) return std::nullopt;
        // Blanks are skipped because in GraphicsMode they report foreground 0: "A B" in colour 15
        // reads as 15, 0, 15 and still gives 15.
        if (cell->character == ' ') continue;
        if (common && *common != cell->foreground) return std::nullopt;
        common = cell->foreground;
    }
    return common;
}

std::optional<CellPosition> findText(const DisplayMemory& memory, std::string_view utf8Text) {
    // An empty text would otherwise be found at offset 0 of the first row.
    if (utf8Text.empty()) return std::nullopt;
    for (int row = 1; row <= screenRows(memory); ++row) {
        const std::string line = readRowUtf8(memory, row);
        const std::size_t offset = line.find(utf8Text);
        if (offset == std::string::npos) continue;
        // Every cell reads as one character: the column is the number of characters before.
        int column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            // Counts only bytes that start a character, as UTF-8 continuation bytes have the form
            // 10xxxxxx. In "╔═╦" the last character lies at byte offset 6, with two starts before
            // it, which gives column 3.
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
        }
        return CellPosition{row, column};
    }
    return std::nullopt;
}

std::string cp437ToUtf8(std::string_view cp437Text) {
    std::string text;
    // The cast keeps bytes from 128 up from becoming negative indices where char is signed. Codes
    // 0 and 255 are looked up as they are, not turned into spaces as in readCell.
    for (const char byte : cp437Text) appendUtf8(text, cp437ToUnicode[static_cast<unsigned char>(byte)]);
    return text;
}

}  // namespace crossnumber::testing
