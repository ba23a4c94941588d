// The screen's text as a screen reader gets it: the record of the graphics-mode text cells
// and the rows spoken from it.
#include <gtest/gtest.h>

#include <string>

#include "machine/Cp437.h"
#include "machine/ScreenServices.h"
#include "machine/ScreenText.h"
#include "hosts/headless/HeadlessHost.h"
#include "support/HeadlessRun.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using namespace crossnumber::literals;

class GraphicsTextRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    }
    [[nodiscard]] std::string recorded(int row, int column, int length) const {
        std::string text;
        for (int c = column; c < column + length; ++c) text += static_cast<char>(screen.memory().graphicsCharacter(row, c));
        return text;
    }

    HeadlessHost host;
    ScreenServices screen{host};
};

TEST_F(GraphicsTextRecordTest, KeepsEachCharacterWhereItWasWritten) {
    screen.setTextPosition(3, 78);
    screen.writeText("ABCD");  // D wraps to the next row
    EXPECT_EQ(recorded(3, 77, 4), " ABC");
    EXPECT_EQ(recorded(4, 1, 2), "D ");
    screen.setTextPosition(3, 79);
    screen.writeText("x");
    EXPECT_EQ(recorded(3, 78, 3), "AxC");
    EXPECT_EQ(testing::readText(screen.memory(), 3, 78, 3), "AxC");  // as the pixels show it
}

// A fill blanks every cell it touches, and only those: a viewport filled over one pixel line
// of a cell takes its character.
TEST_F(GraphicsTextRecordTest, AClearBlanksTheCellsItCovers) {
    screen.setTextPosition(5, 10);
    screen.writeText("12345");
    // Cells 11 and 12 of row 5 are x = 80 to 95, y = 64 to 79; the fill touches x = 87 to 95 only.
    screen.setViewport(87, 79, 95, 100, 2);
    EXPECT_EQ(recorded(5, 10, 5), "1  45");
    screen.resetViewport();
    screen.setViewport(0, 0, 639, 479);
    screen.clearViewport();
    EXPECT_EQ(recorded(5, 10, 5), "     ");
    screen.writeText("9");
    screen.clearScreen();
    EXPECT_EQ(screen.memory().graphicsText, blankGraphicsText());
}

TEST_F(GraphicsTextRecordTest, ScrollsWithTheTextAreaAndStartsBlankInEachMode) {
    screen.setTextPosition(29, 1);
    screen.writeTextLine("bottom");  // the text area ends at row 29: its rows move up
    EXPECT_EQ(recorded(28, 1, 6), "bottom");
    EXPECT_EQ(recorded(29, 1, 6), "      ");
    screen.setDisplayMode(DisplayMode::TextMode);
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    EXPECT_EQ(screen.memory().graphicsText, blankGraphicsText());
}

// What a shade means is the board's to say: here every shade is silent.
TEST(SpokenRow, LeavesOutBoxDrawingBlocksAndShades) {
    HeadlessHost host;
    ScreenServices screen{host};
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setTextPosition(7, 2);
    screen.writeText("║ 6 ║ ░ ║ 2 ║░░ ▓█ ═ = 23 ↑↓ ║"_cp437);
    EXPECT_EQ(spokenRow(screen.memory(), 7), "6 2 = 23 ↑↓");
    EXPECT_EQ(spokenRow(screen.memory(), 8), "");
    // A part of the row: columns 2 to 7 are "║ 6 ║ ".
    EXPECT_EQ(spokenText(screen.memory(), 7, 2, 7), "6");
    EXPECT_EQ(spokenText(screen.memory(), 7, 22, 26), "= 23");
    screen.setDisplayMode(DisplayMode::TextMode);
    screen.setTextPosition(25, 1);
    screen.writeText("Game   over, é"_cp437);
    EXPECT_EQ(screenTextRows(screen.memory()), 25);
    EXPECT_EQ(spokenRow(screen.memory(), 25), "Game over, é");
}

// On the title screen, the board and the solution view, every cell the pixels show as a character has that character in the record, and every
// recorded character that is spoken shows.
TEST(GraphicsTextRecord, AgreesWithWhatThePixelsShow) {
    for (const char* keys : {"", " ", " /"}) {
        testing::HeadlessRun run(false);
        run.host.setTimeOfDay(testing::noon);
        for (const char* k = keys; *k != '\0'; ++k) run.host.pressKey(KeyText(1, *k));
        ASSERT_FALSE(run.run().has_value());
        int characters = 0;
        for (int row = 1; row <= 30; ++row) {
            for (int column = 1; column <= 80; ++column) {
                const auto cell = testing::readCell(run.memory(), row, column);
                const std::uint8_t recorded = run.memory().graphicsCharacter(row, column);
                // The reader takes cells of plain graphics for the block characters 219 to 223.
                const bool shown = cell && cell->character != ' ' && (cell->character < 219 || cell->character > 223);
                if (shown) {
                    EXPECT_EQ(recorded, cell->character) << "keys \"" << keys << "\", " << row << "," << column;
                }
                // Box drawing and blocks (179 to 223) are left out when spoken; the cursor's
                // underline is drawn over the frame below its cell.
                if (recorded != ' ' && (recorded < 179 || recorded > 223)) {
                    EXPECT_TRUE(shown) << "keys \"" << keys << "\", " << row << "," << column << " recorded " << int{recorded};
                    ++characters;
                }
            }
        }
        EXPECT_GT(characters, 20) << keys;
    }
}

}  // namespace
}  // namespace crossnumber
