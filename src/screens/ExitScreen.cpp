/*
 * Paints the closing screen in layers and ends the program: a patterned background, a framed box,
 * the title lines inside it, then the notices below. Later layers overwrite the character cells of
 * earlier ones, so their order matters. The caller supplies the function that restores the
 * keyboard locks.
 */
#include "screens/ExitScreen.h"

#include <array>
#include <string_view>

#include "machine/Cp437.h"

namespace crossnumber {

namespace {

// Eight lines of 34 characters at column 25 of rows 4 to 11; the publisher is fictional.
constexpr std::array<std::string_view, 8> titleBlock{
    "  The GLIMMET Crossnumber Puzzle  ",
    "            Published             ",
    "               by                 ",
    "    Lantern Hill Puzzle Press     ",
    "     12 Quarry Lane, Suite 4      ",
    "  Fernhollow, Lakeshire X0X 0X0   ",
    "              Canada              ",
    "   puzzles@lanternhill.example    ",
};
// Checks the widths at compile time: 34 characters from column 25 reach column 58, which leaves
// two columns of the box's interior (23 to 60) free on either side.
static_assert([] {
    for (const std::string_view line : titleBlock) {
        if (line.size() != 34 || line.front() != ' ' || line.back() != ' ') return false;
    }
    return true;
}());

// An edge covers columns 21 to 62: a blank, a corner, 38 bars, a corner and a blank. The rows
// between the edges use the same widths, so change them together.
void drawBoxEdge(ScreenServices& screen, int row, std::string_view left, std::string_view right) {
    screen.setTextPosition(row, 21);
    screen.writeText(" ");
    screen.writeText(left);
    for (int i = 0; i < 38; ++i) screen.writeText("═"_cp437);
    screen.writeText(right);
    screen.writeTextLine(" ");
}

}  // namespace

void drawExitScreen(ScreenServices& screen, const std::function<void()>& restoreKeyboardLocks) {
    restoreKeyboardLocks();
    screen.setDisplayMode(DisplayMode::TextMode);

    screen.setColours(2, 4);
    // Each row is positioned afresh, so the fill does not depend on text wrapping after column 80.
    for (int row = 1; row <= 24; ++row) {
        screen.setTextPosition(row, 1);
        for (int column = 1; column <= 80; ++column) screen.writeText("▓"_cp437);
    }

    screen.setColours(7, 4);
    drawBoxEdge(screen, 3, "╔"_cp437, "╗"_cp437);
    for (int row = 4; row <= 11; ++row) {
        screen.setTextPosition(row, 21);
        screen.writeText(" ");
        screen.writeText("║"_cp437);
        screen.writeBlanks(38);
        screen.writeText("║"_cp437);
        screen.writeTextLine(" ");
    }
    drawBoxEdge(screen, 12, "╚"_cp437, "╝"_cp437);

    screen.setColours(12, 9);
    // The eight lines fill rows 4 to 11, exactly those between the edges at rows 3 and 12.
    for (int i = 0; i < 8; ++i) {
        screen.setTextPosition(4 + i, 25);
        screen.writeTextLine(titleBlock[static_cast<std::size_t>(i)]);
    }

    screen.setColours(15, 9);
    screen.setTextPosition(14, 17);
    screen.writeTextLine("            Your Comments Are Welcome              ");
    screen.setTextPosition(17, 13);
    screen.writeTextLine(" ATTENTION AUTHORS: Publish Your Manuscript Electronically ");
    screen.setTextPosition(18, 28);
    screen.writeTextLine(" Inquire From Above Address ");

    screen.setTextPosition(24, 1);
    // Must not return, since this function is declared noreturn.
    screen.endProgram();
}

}  // namespace crossnumber
