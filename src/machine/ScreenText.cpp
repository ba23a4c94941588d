#include "machine/ScreenText.h"

#include <cstdint>

#include "machine/Cp437.h"
#include "machine/Utf8.h"

namespace crossnumber {

namespace {

// Characters a screen reader should not say: box drawing, block elements and shades (U+2500 to
// U+259F), code 0, and the blanks (the space, and code 255, a no-break space).
bool silent(char32_t c) { return (c >= 0x2500 && c <= 0x259F) || c == 0 || c == 0xA0 || c == ' '; }

std::uint8_t characterAt(const DisplayMemory& memory, int row, int column) {
    return memory.mode == DisplayMode::GraphicsMode ? memory.graphicsCharacter(row, column) : memory.cell(row, column).character;
}

}  // namespace

int screenTextRows(const DisplayMemory& memory) {
    return memory.mode == DisplayMode::GraphicsMode ? graphicsTextRows : textModeRows;
}

std::string spokenText(const DisplayMemory& memory, int row, int firstColumn, int lastColumn) {
    std::string out;
    bool gap = false;  // a blank is due before the next word
    const auto word = [&](auto append) {
        if (gap && !out.empty()) out += ' ';
        gap = false;
        append();
    };
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const std::uint8_t code = characterAt(memory, row, column);
        const char32_t c = code == 0 ? U' ' : cp437ToUnicode[code];
        if (silent(c)) {
            gap = true;
            continue;
        }
        word([&] { appendUtf8(out, c); });
    }
    return out;
}

}  // namespace crossnumber
