/*
 * Checks the state of the display and stops the process as soon as a rule is broken, so that a
 * fuzzer sees a crash with a line of explanation. Two of the checks take the screen services and
 * end in require: one tests rules on cursors, colours and areas, the other the text of a failure
 * report. The remaining functions compare display memories, or areas of them, and only return a
 * bool, which the caller has to act on. Rectangles here include their right and bottom edges.
 */
#include "FuzzChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "machine/Font8x16.h"
#include "support/ScreenReader.h"

namespace crossnumber::fuzz {

// With the bad bit set, later output to std::cerr is discarded until the state is cleared. The
// messages of the checks still appear, because they go through fprintf to stderr.
void silenceProgramReports() { std::cerr.setstate(std::ios::badbit); }

// Unlike assert, this also works in builds that define NDEBUG. The length is passed to the format
// because a string_view need not end in a null character.
void require(bool condition, std::string_view what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

namespace {

// Whether every byte is below 16.
bool onlyPaletteIndices(const std::vector<std::uint8_t>& pixels) {
    // Gathers the bits of all pixels in one pass. The result exceeds 15 exactly when some pixel
    // has a bit above the lowest four: 3 and 9 combine to 11 and pass, while a single 16 fails.
    unsigned seen = 0;
    for (const std::uint8_t pixel : pixels) seen |= pixel;
    return seen <= 15;
}

}  // namespace

void checkDisplayInvariants(const ScreenServices& screen) {
    const DisplayMemory& memory = screen.memory();
    require(memory.pixels.size() == static_cast<std::size_t>(screenWidth * screenHeight), "pixel plane keeps its size");
    require(onlyPaletteIndices(memory.pixels), "every pixel is a palette index 0..15");
    for (const TextCell& cell : memory.cells) {
        require(cell.foreground <= 15, "text cell foreground 0..15");
        require(cell.background <= 7, "text cell background 0..7");
    }

    // The mode decides how many text rows exist, and both the services' own cursor and the one
    // kept in display memory are held to that limit. Rows and columns count from 1.
    const bool graphics = screen.displayMode() == DisplayMode::GraphicsMode;
    const int rows = graphics ? graphicsTextRows : textModeRows;
    require(screen.textRow() >= 1 && screen.textRow() <= rows, "text cursor row on the screen");
    require(screen.textColumn() >= 1 && screen.textColumn() <= textColumns, "text cursor column 1..80");
    require(memory.cursorRow >= 1 && memory.cursorRow <= rows, "shown cursor row on the screen");
    require(memory.cursorColumn >= 1 && memory.cursorColumn <= textColumns, "shown cursor column 1..80");

    // Both modes have 16 foregrounds; text mode's backgrounds 8..15 show as 0..7.
    require(screen.foreground() >= 0 && screen.foreground() <= 15, "foreground 0..15");
    require(screen.background() >= 0 && screen.background() <= 15, "background in range");
    require(screen.currentColour() >= 0 && screen.currentColour() <= 15, "current colour 0..15");

    // Right and bottom are the last pixels inside, so they must be below the screen size, not
    // equal to it. The strict order after that demands at least two pixels each way.
    const PixelRect& viewport = screen.viewport();
    require(viewport.left >= 0 && viewport.top >= 0 && viewport.right < screenWidth && viewport.bottom < screenHeight,
            "viewport on the screen");
    require(viewport.left < viewport.right && viewport.top < viewport.bottom, "viewport not flat");
    // Having no world window is valid. Finite edges need a test of their own, since minus infinity
    // to infinity would pass the order test.
    if (const auto& window = screen.worldWindow()) {
        require(std::isfinite(window->left) && std::isfinite(window->right) && std::isfinite(window->top) &&
                    std::isfinite(window->bottom),
                "world window finite");
        require(window->left < window->right && window->top < window->bottom, "world window sorted and not flat");
    }
}

// Must run before anything else moves the cursor, because the report is located from it: the
// prompt is expected on the cursor's row and the message on the row above.
void checkFailureReport(const ScreenServices& screen) {
    using testing::commonForeground;
    using testing::readCells;
    using testing::readText;
    const DisplayMemory& memory = screen.memory();
    constexpr std::string_view message = "Illegal function call";
    constexpr std::string_view prompt = "Hit any key to return to system";
    const int row = screen.textRow();
    require(row >= 2, "failure report: two rows");
    // Prints the screen before the checks below abort, as their short labels would not show what
    // was there instead.
    if (readText(memory, row - 1, 1, static_cast<int>(message.size())) != message ||
        readText(memory, row, 1, static_cast<int>(prompt.size())) != prompt) {
        std::fprintf(stderr, "cursor at row %d, column %d; the screen reads:\n%s", row, screen.textColumn(),
                     testing::screenTextUtf8(memory).c_str());
    }
    // The prompt has 31 characters, so the cursor must stand in column 32.
    require(screen.textColumn() == static_cast<int>(prompt.size()) + 1 && !screen.wrapPending(),
            "failure report: cursor after the prompt");
    require(readText(memory, row - 1, 1, static_cast<int>(message.size())) == message,
            "failure report: message at the start of a line");
    require(readText(memory, row, 1, static_cast<int>(prompt.size())) == prompt, "failure report: prompt below it");
    const bool graphics = memory.mode == DisplayMode::GraphicsMode;
    const int colour = graphics ? 15 : 7;
    require(commonForeground(memory, row - 1, 1, static_cast<int>(message.size())) == colour &&
                commonForeground(memory, row, 1, static_cast<int>(prompt.size())) == colour,
            "failure report: readable colour");
    if (!graphics) {
        for (const auto& cell : readCells(memory, row, 1, static_cast<int>(prompt.size()))) {
            // An entry without a cell fails too, and testing it first keeps the background from
            // being read through it.
            require(cell && cell->background == 0, "failure report: black background");
        }
    }
}

// Cursor positions and the display mode are not compared, so screens differing only in those count
// as the same.
bool sameScreen(const DisplayMemory& a, const DisplayMemory& b) { return a.pixels == b.pixels && a.cells == b.cells; }

// Rows above and below the rectangle are compared whole, the others in two parts, left and right
// of it. Pixels are single bytes, which is why memcmp lengths are pixel counts.
bool samePixelsOutside(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect) {
    for (int y = 0; y < screenHeight; ++y) {
        const auto* rowA = a.pixels.data() + static_cast<std::size_t>(y * screenWidth);
        const auto* rowB = b.pixels.data() + static_cast<std::size_t>(y * screenWidth);
        if (y < rect.top || y > rect.bottom) {
            if (std::memcmp(rowA, rowB, screenWidth) != 0) return false;
            continue;
        }
        const int left = std::max(rect.left, 0);
        const int right = std::min(rect.right, screenWidth - 1);
        if (left > 0 && std::memcmp(rowA, rowB, static_cast<std::size_t>(left)) != 0) return false;
        // With a right edge of 20 on a 640-pixel row, this compares the 619 pixels from 21 to 639.
        // An edge at the last column leaves nothing to compare.
        if (right < screenWidth - 1 &&
            std::memcmp(rowA + right + 1, rowB + right + 1, static_cast<std::size_t>(screenWidth - 1 - right)) != 0) {
            return false;
        }
    }
    return true;
}

bool samePixelsInside(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect) {
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, screenWidth - 1);
    // A rectangle wholly beside the screen has no pixels to differ. Leaving here also keeps a
    // negative width from becoming a huge unsigned length below.
    if (left > right) return true;
    for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, screenHeight - 1); ++y) {
        const auto offset = static_cast<std::size_t>(y * screenWidth + left);
        if (std::memcmp(a.pixels.data() + offset, b.pixels.data() + offset, static_cast<std::size_t>(right - left + 1)) !=
            0) {
            return false;
        }
    }
    return true;
}

bool samePixelsInsideExcept(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect,
                            const std::vector<bool>& skipped) {
    // The skip list is indexed by position on the whole screen, not within the rectangle, so it
    // needs an entry for each screen pixel that the rectangle covers.
    for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, screenHeight - 1); ++y) {
        for (int x = std::max(rect.left, 0); x <= std::min(rect.right, screenWidth - 1); ++x) {
            const auto at = static_cast<std::size_t>(y * screenWidth + x);
            if (!skipped[at] && a.pixels[at] != b.pixels[at]) return false;
        }
    }
    return true;
}

bool allPixelsInside(const DisplayMemory& memory, const PixelRect& rect, int colour) {
    for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, screenHeight - 1); ++y) {
        for (int x = std::max(rect.left, 0); x <= std::min(rect.right, screenWidth - 1); ++x) {
            if (memory.pixel(x, y) != colour) return false;
        }
    }
    // Also reached when the rectangle covers no screen pixel, so an empty area counts as filled.
    return true;
}

bool allCells(const DisplayMemory& memory, const TextCell& cell) {
    return std::all_of(memory.cells.begin(), memory.cells.end(), [&](const TextCell& c) { return c == cell; });
}

// Tests that a drawing operation stayed within its area and colour. It does not show that anything
// was painted: two equal memories pass.
bool changesOnlyTo(const DisplayMemory& before, const DisplayMemory& after, const PixelRect& rect, int colour,
                   std::optional<int> border) {
    if (!samePixelsOutside(before, after, rect)) return false;
    for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, screenHeight - 1); ++y) {
        for (int x = std::max(rect.left, 0); x <= std::min(rect.right, screenWidth - 1); ++x) {
            const int was = before.pixel(x, y);
            const int is = after.pixel(x, y);
            if (was == is) continue;
            // With colour 4 and border 15, a change from 0 to 4 passes, 0 to 5 fails, and 15 to 4
            // fails because border pixels must survive.
            if (is != colour || (border && was == *border)) return false;
        }
    }
    return true;
}

// Compares the cell with the font's glyph pixel by pixel, expecting colour 0 wherever there is no
// ink. Row and column count from 1, so row 2, column 3 starts at pixel (16, 16).
bool cellShows(const DisplayMemory& memory, int row, int column, unsigned char code, int colour) {
    const Glyph& glyph = font8x16[code];
    const int left = (column - 1) * cellWidth;
    const int top = (row - 1) * cellHeight;
    for (int y = 0; y < cellHeight; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            // Each glyph byte is one pixel row with its highest bit leftmost: x = 0 tests 0x80 and
            // x = 7 tests 0x01.
            const bool ink = (glyph[static_cast<std::size_t>(y)] & (0x80U >> x)) != 0;
            if (memory.pixel(left + x, top + y) != (ink ? colour : 0)) return false;
        }
    }
    return true;
}

}  // namespace crossnumber::fuzz
