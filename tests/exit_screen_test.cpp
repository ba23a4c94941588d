// The closing screen read back cell by cell.

#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessRun.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::noon;

// Plays a headless run to its end with queued keys, then compares the text screen it leaves with a
// small model of the layout. The eight title lines are read off the screen first and checked on
// their own, then handed to the model as its expected characters, so in those cells the final pass
// really tests the colours. Row 25, the cursor and the host's state are checked last, outside the
// model.
constexpr std::uint8_t darkShade = 178;

struct Expected {
    std::uint8_t character;
    int foreground, background;
};

// What the layout puts in one cell of rows 1 to 24.
Expected expectedCell(int row, int column, const std::string& titleLine, const std::string& noticeLine) {
    // The box is wider than its frame: the side lines stand in columns 22 and 61, with a blank
    // margin in 21 and 62.
    const bool inBox = row >= 3 && row <= 12 && column >= 21 && column <= 62;
    if (inBox) {
        if (row >= 4 && row <= 11 && column >= 25 && column <= 58) {
            return {static_cast<std::uint8_t>(titleLine[static_cast<std::size_t>(column - 25)]), 12, 1};
        }
        if (column == 21 || column == 62) return {' ', 7, 4};
        if (row == 3) return {static_cast<std::uint8_t>(column == 22 ? 201 : column == 61 ? 187 : 205), 7, 4};
        if (row == 12) return {static_cast<std::uint8_t>(column == 22 ? 200 : column == 61 ? 188 : 205), 7, 4};
        if (column == 22 || column == 61) return {186, 7, 4};
        return {' ', 7, 4};
    }
    // These rows must match the cases of noticeFor: a row missing there gives an empty line, and
    // the shade is expected instead. The notice of row 18 has 28 characters from column 28, so it
    // covers columns 28 to 55.
    const struct {
        int row, column;
    } notices[] = {{14, 17}, {17, 13}, {18, 28}};
    for (const auto& notice : notices) {
        if (row == notice.row && column >= notice.column &&
            column < notice.column + static_cast<int>(noticeLine.size())) {
            return {static_cast<std::uint8_t>(noticeLine[static_cast<std::size_t>(column - notice.column)]), 15, 1};
        }
    }
    return {darkShade, 2, 4};
}

std::string noticeFor(int row) {
    switch (row) {
        case 14: return "            Your Comments Are Welcome              ";
        case 17: return " ATTENTION AUTHORS: Publish Your Manuscript Electronically ";
        case 18: return " Inquire From Above Address ";
        default: return "";
    }
}

TEST(ExitScreen, QuitEndsOnTheClosingScreenExactlyAsLaidOut) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.pressKeys("5Q");
    ASSERT_EQ(run.run(), 0);
    const DisplayMemory& m = run.memory();
    ASSERT_EQ(m.mode, DisplayMode::TextMode);

    std::string titleBlock[8];
    for (int i = 0; i < 8; ++i) {
        for (int column = 25; column <= 58; ++column) titleBlock[i] += static_cast<char>(m.cell(4 + i, column).character);
    }
    EXPECT_EQ(titleBlock[0], "  The GLIMMET Crossnumber Puzzle  ");
    EXPECT_EQ(titleBlock[1], std::string(12, ' ') + "Published" + std::string(13, ' '));
    EXPECT_EQ(titleBlock[2], std::string(15, ' ') + "by" + std::string(17, ' '));
    for (int i = 3; i < 8; ++i) {
        // The publisher's lines: text set between blanks.
        EXPECT_EQ(titleBlock[i].front(), ' ');
        EXPECT_EQ(titleBlock[i].back(), ' ');
        EXPECT_NE(titleBlock[i].find_first_not_of(' '), std::string::npos);
    }
    EXPECT_NE(titleBlock[7].find(".example "), std::string::npos);  // a reserved example domain

    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) {
            const std::string title = row >= 4 && row <= 11 ? titleBlock[row - 4] : std::string();
            const Expected e = expectedCell(row, column, title, noticeFor(row));
            const TextCell& cell = m.cell(row, column);
            // ASSERT ends the test at the first wrong cell, so a shifted layout does not report up
            // to 24 * 80 = 1920 cells.
            ASSERT_EQ(cell.character, e.character) << row << "," << column;
            ASSERT_EQ(cell.foreground, e.foreground) << row << "," << column;
            ASSERT_EQ(cell.background, e.background) << row << "," << column;
        }
    }
    for (int column = 1; column <= 80; ++column) EXPECT_EQ(m.cell(25, column), (TextCell{' ', 7, 0}));

    EXPECT_TRUE(m.cursorVisible);
    EXPECT_EQ(m.cursorRow, 24);
    EXPECT_EQ(m.cursorColumn, 1);
    EXPECT_TRUE(run.host.finalScreenHeld());
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

}  // namespace
}  // namespace crossnumber
