#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace crossnumber {

enum class DisplayMode { GraphicsMode, TextMode };

inline constexpr int screenWidth = 640;
inline constexpr int screenHeight = 480;
inline constexpr int textColumns = 80;
inline constexpr int graphicsTextRows = 30;
inline constexpr int textModeRows = 25;
inline constexpr int cellWidth = 8;
inline constexpr int cellHeight = 16;

struct TextCell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;  // the colour shown, 0 to 7

    friend bool operator==(const TextCell&, const TextCell&) = default;
};

inline constexpr std::uint8_t blankCharacter = ' ';

// Every graphics-mode text cell blank.
constexpr std::array<std::uint8_t, textColumns * graphicsTextRows> blankGraphicsText() {
    std::array<std::uint8_t, textColumns * graphicsTextRows> text{};
    text.fill(blankCharacter);
    return text;
}

// Everything the player sees. Hosts only show it; tests read it directly.
struct DisplayMemory {
    DisplayMode mode = DisplayMode::GraphicsMode;
    // GraphicsMode: one palette index per pixel, row by row; text is painted into it.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(screenWidth * screenHeight, 0);
    // GraphicsMode: the character last written into each 8 x 16 text cell, 80 x 30 row by row,
    // blank where a clear has covered the cell since: the screen's text for a screen reader.
    std::array<std::uint8_t, textColumns * graphicsTextRows> graphicsText = blankGraphicsText();
    // TextMode: 80 x 25 cells, row by row.
    std::array<TextCell, textColumns * textModeRows> cells{};
    // The text cursor, shown only once the program has ended (1-based).
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;
    // Bumped on every change, so that hosts present only when something changed.
    std::uint64_t revision = 0;

    [[nodiscard]] std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * screenWidth + x)]; }
    [[nodiscard]] std::uint8_t graphicsCharacter(int row, int column) const {
        return graphicsText[static_cast<std::size_t>((row - 1) * textColumns + (column - 1))];
    }
    [[nodiscard]] const TextCell& cell(int row, int column) const {
        return cells[static_cast<std::size_t>((row - 1) * textColumns + (column - 1))];
    }
};

}  // namespace crossnumber
