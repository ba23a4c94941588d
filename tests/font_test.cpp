// The embedded font, the screen reader that reads it back and the frame renderer.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/Cp437.h"
#include "machine/DisplayMemory.h"
#include "machine/Font8x16.h"
#include "pictures/FrameRenderer.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

namespace crossnumber::testing {
namespace {

// Checks the 256-glyph font table, the reader that turns screen pixels back into characters, and
// the renderer that turns display memory into RGB frames. The font tests count or compare the bits
// of glyph rows. The reader tests for graphics paint glyphs straight into a DisplayMemory and read
// them back, so the painting helpers and the reader must agree on the cell geometry. Codes index
// the table directly, so a plain char goes through an unsigned type first, or codes from 128 could
// turn negative.
const Glyph& glyphOf(int code) { return font8x16[static_cast<std::size_t>(code)]; }

int pixelsSet(const Glyph& glyph) {
    int count = 0;
    for (const std::uint8_t row : glyph) count += std::popcount(row);
    return count;
}

bool isBlank(const Glyph& glyph) { return pixelsSet(glyph) == 0; }

// Paints a character as a GraphicsMode text cell: the whole cell repainted, glyph pixels in the
// colour and all others in colour 0 (as ScreenServices does).
void paintCell(DisplayMemory& memory, int row, int column, std::uint8_t code, std::uint8_t colour) {
    const Glyph& glyph = glyphOf(code);
    for (int line = 0; line < cellHeight; ++line) {
        for (int x = 0; x < cellWidth; ++x) {
            // Bit 7 is the leftmost pixel, so x 0 shifts by 7 and x 7 by 0.
            const bool set = ((glyph[static_cast<std::size_t>(line)] >> (7 - x)) & 1) != 0;
            // Rows and columns count from 1, pixels from 0: the top left of cell (2, 3) is y 16, x
            // 16, at index 16 * 640 + 16 = 10256.
            memory.pixels[static_cast<std::size_t>(((row - 1) * cellHeight + line) * screenWidth + (column - 1) * cellWidth +
                                                   x)] = set ? colour : 0;
        }
    }
}

// One byte fills one column, so the text must already be in code page 437; nothing here wraps at
// column 80.
void paintText(DisplayMemory& memory, int row, int column, std::string_view cp437Text, std::uint8_t colour) {
    for (const char c : cp437Text) paintCell(memory, row, column++, static_cast<std::uint8_t>(c), colour);
}

TEST(FontTest, OnlyCodes0And32And255AreBlank) {
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(isBlank(glyphOf(code)), blank) << "code " << code;
    }
}

TEST(FontTest, TheScreenReaderTellsEveryGlyphApartInItsColour) {
    DisplayMemory memory;
    for (int code = 0; code < 256; ++code) {
        // Colours run from 1 to 15 and skip 0, which would hide the glyph in its background. The
        // 256 codes fill rows 1 to 3 and columns 1 to 16 of row 4.
        const auto colour = static_cast<std::uint8_t>(1 + code % 15);
        paintCell(memory, 1 + code / 80, 1 + code % 80, static_cast<std::uint8_t>(code), colour);
    }
    const SaveScreenOnFailure saveScreen{memory};
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        // A blank glyph leaves no coloured pixel to read, so codes 0, 32 and 255 come back alike,
        // as a space in colour 0.
        const ReadCell expected{blank ? std::uint8_t{' '} : static_cast<std::uint8_t>(code), blank ? 0 : 1 + code % 15, 0};
        EXPECT_EQ(readCell(memory, 1 + code / 80, 1 + code % 80), expected) << "code " << code;
    }
}

TEST(FontTest, TheGlyphsTheSourceFontLacksAreDrawn) {
    // Missing in Uni2-VGA16, and drawn by hand in tools/font_extra_glyphs.txt.
    for (const char code : "☺☻♥♣♠◘○◙♂♀♪♫☼►◄↕▬↨∟↔⌂▓▄▌▐▀"_cp437) {
        EXPECT_GT(pixelsSet(glyphOf(static_cast<unsigned char>(code))), 4) << "code " << +static_cast<unsigned char>(code);
    }
    // Uni2-VGA16 shows these as look-alikes of other characters; the drawn glyphs differ from them.
    const std::string_view drawn = "▲▼║═╔╗╚╝╠╣╦╩╬"_cp437;
    // Paired with drawn by position, so both strings need the same length and order.
    const std::string_view lookAlikes = "↑↓│─┌┐└┘├┤┬┴┼"_cp437;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NE(glyphOf(static_cast<unsigned char>(drawn[i])), glyphOf(static_cast<unsigned char>(lookAlikes[i])))
            << "code " << +static_cast<unsigned char>(drawn[i]);
    }
}

TEST(FontTest, ShadesDarkenInStepsAndHalfBlocksAreExact) {
    // A cell has 8 * 16 = 128 pixels, which makes a quarter 32.
    EXPECT_EQ(pixelsSet(glyphOf(176)), 32);   // ░ a quarter
    EXPECT_EQ(pixelsSet(glyphOf(177)), 64);   // ▒ a half
    EXPECT_EQ(pixelsSet(glyphOf(178)), 96);   // ▓ three quarters, spread over every row
    EXPECT_EQ(pixelsSet(glyphOf(219)), 128);  // █
    for (const std::uint8_t row : glyphOf(178)) EXPECT_EQ(std::popcount(row), 6);
    for (int line = 0; line < cellHeight; ++line) {
        const auto l = static_cast<std::size_t>(line);
        EXPECT_EQ(glyphOf(220)[l], line >= 8 ? 0xFF : 0x00) << "▄ line " << line;
        EXPECT_EQ(glyphOf(223)[l], line < 8 ? 0xFF : 0x00) << "▀ line " << line;
        EXPECT_EQ(glyphOf(221)[l], 0xF0) << "▌ line " << line;
        EXPECT_EQ(glyphOf(222)[l], 0x0F) << "▐ line " << line;
    }
}

// Each box-drawing glyph 179 to 218 meets its cell's edges as its name says, so that single and
// double lines, drawn or from the font, join: up, down, left, right; 0 none, 1 single, 2 double.
TEST(FontTest, BoxDrawingGlyphsJoinAtTheCellEdges) {
    // Indexed by code - 179. Code 201 takes entry 22, "0202": nothing up or left, double down and
    // right, which is ╔.
    constexpr std::string_view arms[] = {
        "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200", "0220", "2020",  // │┤╡╢╖╕╣║╗╝
        "2010", "1020", "0110", "1001", "1011", "0111", "1101", "0011", "1111", "1102",  // ╜╛┐└┴┬├─┼╞
        "2201", "2002", "0202", "2022", "0222", "2202", "0022", "2222", "1022", "2011",  // ╟╚╔╩╦╠═╬╧╨
        "0122", "0211", "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // ╤╥╙╘╒╓╫╪┘┌
    };
    // 0x18 sets the two middle pixels, x 3 and 4; 0x36 sets two strokes, at x 2 and 3 and at x 5
    // and 6.
    constexpr std::uint8_t verticalEdge[] = {0x00, 0x18, 0x36};         // the top or bottom row
    constexpr std::uint16_t horizontalEdge[] = {0x0000, 0x0080, 0x0140};  // lines 0-15 of a side column
    for (int code = 179; code <= 218; ++code) {
        const Glyph& glyph = glyphOf(code);
        const std::string_view arm = arms[code - 179];
        std::uint16_t left = 0;
        std::uint16_t right = 0;
        for (int line = 0; line < cellHeight; ++line) {
            // Gathers one side column into a word, a bit for each line: bit 7 of a row is the left
            // edge, bit 0 the right.
            left = static_cast<std::uint16_t>(left | ((glyph[static_cast<std::size_t>(line)] >> 7) & 1) << line);
            right = static_cast<std::uint16_t>(right | (glyph[static_cast<std::size_t>(line)] & 1) << line);
        }
        EXPECT_EQ(glyph[0], verticalEdge[arm[0] - '0']) << "code " << code << " up";
        EXPECT_EQ(glyph[15], verticalEdge[arm[1] - '0']) << "code " << code << " down";
        EXPECT_EQ(left, horizontalEdge[arm[2] - '0']) << "code " << code << " left";
        EXPECT_EQ(right, horizontalEdge[arm[3] - '0']) << "code " << code << " right";
    }
}

TEST(ScreenReaderTest, ReadsGraphicsTextAndTellsGraphicsApart) {
    DisplayMemory memory;
    paintText(memory, 6, 5, "╔═══╦═══╗"_cp437, 11);
    paintText(memory, 7, 5, "║ 7 ║ 8"_cp437, 14);
    // The dot has colour 3 and the "8" colour 14, so the cell is no longer one glyph in one colour
    // and must read as non-text.
    memory.pixels[static_cast<std::size_t>((7 - 1) * cellHeight * screenWidth + (11 - 1) * cellWidth)] = 3;  // a dot on "8"
    memory.pixels[static_cast<std::size_t>(100 * screenWidth + 200)] = 5;  // a lone pixel in cell (7, 26)
    const SaveScreenOnFailure saveScreen{memory};

    EXPECT_EQ(readTextUtf8(memory, 6, 5, 9), "╔═══╦═══╗");
    EXPECT_EQ(readTextUtf8(memory, 7, 4, 9), " ║ 7 ║ � ");
    EXPECT_EQ(readText(memory, 7, 11, 2), std::string(1, nonTextCell) + " ");
    EXPECT_EQ(readCell(memory, 7, 26), std::nullopt);
    EXPECT_EQ(readCell(memory, 6, 5), (ReadCell{201, 11, 0}));
    EXPECT_EQ(readCell(memory, 1, 1), (ReadCell{' ', 0, 0}));
    EXPECT_EQ(foregroundsOf(memory, 7, 4, 4), (std::vector<int>{0, 14, 0, 14}));
    EXPECT_EQ(commonForeground(memory, 6, 5, 9), 11);
    // Columns 4 and 14 to 43 are blank here, and the answer is still 11: blanks do not count
    // against a common colour.
    EXPECT_EQ(commonForeground(memory, 6, 4, 40), 11);
    EXPECT_EQ(findText(memory, "║ 7"), (CellPosition{7, 5}));
    EXPECT_EQ(findText(memory, "═╦"), (CellPosition{6, 8}));
    EXPECT_EQ(findText(memory, "9"), std::nullopt);
    // Rows 1 to 5 are empty and give bare line ends, so trailing blanks are dropped from a row.
    EXPECT_EQ(screenTextUtf8(memory).substr(0, 5), "\n\n\n\n\n");
    EXPECT_THROW(readText(memory, 31, 1, 1), std::out_of_range);
    // Column 80 exists, but a width of 2 would reach column 81.
    EXPECT_THROW(readText(memory, 1, 80, 2), std::out_of_range);

    // This comes last because it wipes cells that the checks above rely on.
    paintText(memory, 6, 5, "╔═══╦"_cp437, 0);  // text in colour 0 blanks its cells
    EXPECT_EQ(readTextUtf8(memory, 6, 5, 9), "     ═══╗");
}

TEST(ScreenReaderTest, ReadsTextModeCells) {
    DisplayMemory memory;
    memory.mode = DisplayMode::TextMode;
    // The index is (row - 1) * 80 + (column - 1), so 2 * 80 + 20 is row 3, column 21.
    memory.cells[static_cast<std::size_t>(2 * textColumns + 20)] = TextCell{178, 12, 1};
    memory.cells[static_cast<std::size_t>(2 * textColumns + 21)] = TextCell{255, 7, 0};
    EXPECT_EQ(readCell(memory, 3, 21), (ReadCell{178, 12, 1}));
    EXPECT_EQ(readTextUtf8(memory, 3, 20, 3), " ▓ ");
    EXPECT_EQ(readText(memory, 3, 22, 1), " ");  // a blank glyph reads as a space
    EXPECT_EQ(foregroundsOf(memory, 3, 21, 1), std::vector<int>{12});
    EXPECT_EQ(cp437ToUtf8("\x01\x7F\xB2"), "☺⌂▓");
    // Text mode ends at row 25, though row 26 exists in graphics mode.
    EXPECT_THROW(readCell(memory, 26, 1), std::out_of_range);
}

TEST(FrameRendererTest, GraphicsModeShowsThePixelPlaneInThePalette) {
    DisplayMemory memory;
    memory.pixels[0] = 9;
    memory.pixels[static_cast<std::size_t>(200 * screenWidth + 100)] = 6;
    memory.pixels.back() = 15;
    NativeFrame frame;
    renderNativeFrame(memory, true, frame);
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    ASSERT_EQ(frame.pixels.size(), 640u * 480u);
    EXPECT_EQ(frame.pixel(0, 0), 0x5555FFu);
    EXPECT_EQ(frame.pixel(100, 200), 0xAA5500u);
    EXPECT_EQ(frame.pixel(639, 479), 0xFFFFFFu);
    EXPECT_EQ(frame.pixel(1, 0), 0x000000u);
    constexpr std::uint32_t expected[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Index 6 breaks the regular pattern: it is the brown AA5500, not the dark yellow AAAA00.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(paletteRgb[i], expected[i]) << "index " << i;
}

TEST(FrameRendererTest, TextModeShowsGlyphsInTheirColoursAndTheCursorUnderline) {
    DisplayMemory memory;
    memory.mode = DisplayMode::TextMode;
    memory.cells[0] = TextCell{206, 12, 1};                           // ╬ light red on blue at (1, 1)
    memory.cells[memory.cells.size() - 1] = TextCell{' ', 14, 0};  // (25, 80)
    memory.cursorRow = 25;
    memory.cursorColumn = 80;

    NativeFrame frame;
    renderNativeFrame(memory, true, frame);  // the cursor is not visible yet
    ASSERT_EQ(frame.width, 640);
    // 25 text rows of 16 lines give 400, against 480 for graphics.
    ASSERT_EQ(frame.height, 400);
    ASSERT_EQ(frame.pixels.size(), 640u * 400u);
    for (int line = 0; line < cellHeight; ++line) {
        for (int x = 0; x < cellWidth; ++x) {
            const bool set = ((glyphOf(206)[static_cast<std::size_t>(line)] >> (7 - x)) & 1) != 0;
            EXPECT_EQ(frame.pixel(x, line), set ? 0xFF5555u : 0x0000AAu) << "x " << x << ", line " << line;
        }
    }
    EXPECT_EQ(frame.pixel(8, 0), 0x000000u);
    EXPECT_EQ(frame.pixel(639, 399), 0x000000u);

    memory.cursorVisible = true;
    // The cursor shows when both the memory's cursorVisible and the caller's flag are true; the
    // calls before and after this one cover the other combinations that matter.
    renderNativeFrame(memory, false, frame);
    EXPECT_EQ(frame.pixel(639, 399), 0x000000u);  // the host hides it (the blink's off phase)
    renderNativeFrame(memory, true, frame);
    for (int x = 632; x < 640; ++x) {
        EXPECT_EQ(frame.pixel(x, 397), 0x000000u);
        EXPECT_EQ(frame.pixel(x, 398), 0xFFFF55u);
        EXPECT_EQ(frame.pixel(x, 399), 0xFFFF55u);
    }
    EXPECT_EQ(frame.pixel(631, 399), 0x000000u);

    // The frame still holds 400 lines from text mode, so the renderer must resize it rather than
    // trust its old size.
    memory.mode = DisplayMode::GraphicsMode;  // the same frame, reused at the other size
    renderNativeFrame(memory, true, frame);
    EXPECT_EQ(frame.height, 480);
    EXPECT_EQ(frame.pixels.size(), 640u * 480u);
}

}  // namespace
}  // namespace crossnumber::testing
