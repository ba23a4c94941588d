// The key loop and the run's flow, played on the headless host and read back from the screen.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "machine/Cp437.h"
#include "machine/KeyCodes.h"
#include "support/HeadlessRun.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::noon;
using testing::readCell;
using testing::readTextUtf8;


// Code 176 is the light shade block, the first entry of the fourth line of sixteen above 128 (128
// + 3 * 16). A board cell without a number shows it.
constexpr std::uint8_t shadeBlock = 176;


// The screen after the first board with no key pressed.
std::vector<std::uint8_t> firstBoardPixels() {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    // No value means that the host stopped the run while the game was still going; a game that
    // quits gives its status instead. With the clock held at noon each run deals the same puzzle,
    // so these pixels can be compared with another run's.
    EXPECT_FALSE(run.run().has_value());
    return run.memory().pixels;
}

TEST(KeyLoop, WithNoKeyTheLoopTurnsWithoutChangingTheScreen) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.setIdlePollsBeforeStop(500);
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.memory().pixels, firstBoardPixels());
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

// The keys are pressed in order on the first board; the character and colour are what the cursor
// cell must hold once they have all been handled.
struct EchoCase {
    const char* name;
    std::vector<KeyText> keys;
    std::uint8_t character;
    int colour;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const EchoCase& c, std::ostream* out) { *out << c.name; }

class Echo : public ::testing::TestWithParam<EchoCase> {};

// Row 7, column 11 is cell (1,2) by the layout in expectGivenNumbers: 5 + 2 * 1 and 3 + 4 * 2. It
// is the first cell without a given number, and no arrow is pressed here, so the cursor stays on
// it.
TEST_P(Echo, ShowsTheKeyInTheCursorCell) {
    const EchoCase& c = GetParam();
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    for (const KeyText& key : c.keys) run.host.pressKey(key);
    EXPECT_FALSE(run.run().has_value());
    const auto cell = readCell(run.memory(), 7, 11);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(cell->character, c.character);
    EXPECT_EQ(cell->foreground, c.colour);
    // The text cursor stays on the cell: a digit or a blank goes back to it.
    EXPECT_EQ(run.screen.textRow(), 7);
    EXPECT_EQ(run.screen.textColumn(), 11);
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

// Light green (10) marks a digit typed by the player. An untouched or blanked cell is the shade
// block in white (15), so the case for zero expects exactly what stood there before the key.
INSTANTIATE_TEST_SUITE_P(
    Keys, Echo,
    ::testing::Values(EchoCase{"DigitFiveInLightGreen", {"5"}, '5', 10},
                      EchoCase{"SecondDigitReplacesTheFirst", {"5", "7"}, '7', 10},
                      EchoCase{"SpaceShadesTheCellAgain", {"5", "7", " "}, shadeBlock, 15},
                      EchoCase{"NineIsADigit", {"9"}, '9', 10},
                      EchoCase{"OneIsADigit", {"1"}, '1', 10},
                      EchoCase{"ZeroIsNotADigit", {"0"}, shadeBlock, 15},
                      EchoCase{"DigitAfterIgnoredKeys", {"\r", extendedKey(scan::f1), "x", "3"}, '3', 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyLoop, EveryKeyOutsideTheTableLeavesTheScreenAlone) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        const bool listed = (c >= '1' && c <= '9') || c == ' ' || c == 'P' || c == 'p' || c == 'Q' ||
                            c == 'q' || c == '/' || c == '?';
        // Count and character build a string of length one, so code 0 becomes a real one-character
        // key and not an empty one.
        if (!listed) run.host.pressKey(KeyText(1, c));
    }
    // Arrows (and the lower-case letter codes that upper-case to them) move the cursor.
    for (int scanCode = 0; scanCode < 256; ++scanCode) {
        // For example 'h' is 104 and upper-cases to 72, the code of the up arrow, so an extended
        // 'h' would move the cursor and has to be left out as well.
        const int upperCase = scanCode >= 'a' && scanCode <= 'z' ? scanCode - 'a' + 'A' : scanCode;
        const bool arrow = upperCase == scan::up || upperCase == scan::left || upperCase == scan::right ||
                           upperCase == scan::down;
        if (!arrow) run.host.pressKey(extendedKey(scanCode));
    }
    EXPECT_FALSE(run.run().has_value());
    // Without this check an unchanged screen could also mean that the keys were never read.
    EXPECT_TRUE(run.host.scriptUsedUp());
    EXPECT_EQ(run.memory().pixels, firstBoardPixels());
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

// The key a host sends for a command (the page's on-screen keys) is one the game reads as it:
// the keyboard's own codes, from the specified table.
TEST(KeyBindings, TheKeyForEachCommandGivesThatCommand) {
    struct Case {
        GameCommand command;
        KeyText key;
    };
    for (const Case& c : {Case{GameCommand::BlankCell, " "}, Case{GameCommand::NewPuzzle, "P"},
                          Case{GameCommand::ShowSolution, "/"}, Case{GameCommand::Quit, "Q"},
                          Case{GameCommand::MoveUp, KeyText{'\0', 72}}, Case{GameCommand::MoveDown, KeyText{'\0', 80}},
                          Case{GameCommand::MoveLeft, KeyText{'\0', 75}}, Case{GameCommand::MoveRight, KeyText{'\0', 77}}}) {
        // Both directions are checked: the key has its specified code, and the game reads that key
        // back as the same command.
        EXPECT_EQ(keyFor(c.command), c.key);
        EXPECT_EQ(commandOf(keyFor(c.command)), c.command);
    }
    EXPECT_EQ(keyFor(GameCommand::TypeDigit, '7'), "7");
    EXPECT_EQ(keyFor(GameCommand::None), "");
}

TEST(KeyLoop, ExtendedKeysAreUpperCasedBeforeTheyAreCompared) {
    EXPECT_EQ(upperCased(extendedKey('h')), extendedKey(scan::up));
    EXPECT_EQ(upperCased(extendedKey('p')), extendedKey(scan::down));
    EXPECT_EQ(upperCased(extendedKey('k')), extendedKey(scan::left));
    EXPECT_EQ(upperCased(extendedKey('m')), extendedKey(scan::right));
    EXPECT_EQ(upperCased("p"), "P");
    EXPECT_EQ(upperCased("\xE4"), "\xE4");  // only a to z change
}

// The second puzzle dealt with the clock held at noon.
constexpr const char* secondNoonGrid[5] = {"67582", "82137", "45863", "26918", "14295"};

// Cell (i, j) stands at text row 5 + 2i and column 3 + 4j, so (1,1) is at 7,7 and (5,5) at 15,23.
// Numbers are given where i + j is even, and the other cells are shaded. Since white is expected
// everywhere, a digit left over from the player, which is light green, fails too.
void expectGivenNumbers(const DisplayMemory& memory, const char* const rows[5]) {
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) {
            const auto cell = readCell(memory, 5 + 2 * i, 3 + 4 * j);
            ASSERT_TRUE(cell.has_value());
            const bool given = (i + j) % 2 == 0;
            EXPECT_EQ(cell->character, given ? rows[i - 1][j - 1] : shadeBlock) << i << "," << j;
            EXPECT_EQ(cell->foreground, 15);
        }
    }
}

// Both lines begin with a blank at column 10, so the colour is read at column 11, from their first
// letter.
void expectWaitingLines(const DisplayMemory& memory) {
    EXPECT_EQ(readTextUtf8(memory, 7, 10, 15), " Refreshing....");
    EXPECT_EQ(readTextUtf8(memory, 8, 10, 16), " Please Wait....");
    EXPECT_EQ(readCell(memory, 7, 11)->foreground, 14);
    EXPECT_EQ(readCell(memory, 8, 11)->foreground, 14);
}

TEST(NewPuzzle, DealsTheNextPuzzleWithoutThePlayersDigits) {
    for (const char* key : {"P", "p"}) {
        HeadlessRun run;
        run.host.setTimeOfDay(noon);
        // The 8 replaces the 5 in the cursor cell, so one typed digit is on the board when the new
        // puzzle is asked for.
        run.host.pressKeys("58");
        run.host.pressKey(key);
        EXPECT_FALSE(run.run().has_value());
        expectGivenNumbers(run.memory(), secondNoonGrid);
        // The top row of the second grid adds up to this: 6 + 7 + 5 + 8 + 2 = 28.
        EXPECT_EQ(readTextUtf8(run.memory(), 7, 29, 2), "28");
        EXPECT_EQ(run.screen.textRow(), 7);
        EXPECT_EQ(run.screen.textColumn(), 11);
        EXPECT_EQ(run.host.skippedFailures(), 0);
    }
}

TEST(NewPuzzle, ShowsItsWaitingLinesWhileTheNextPuzzleIsDealt) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.pressKeys("P");
    // The first puzzle uses up 66 clock reads, so stopping at read 67 freezes the screen after the
    // waiting lines are drawn and before the new board replaces them.
    run.host.stopAtClockRead(66 + 1);  // the first draw of the second puzzle
    EXPECT_FALSE(run.run().has_value());
    const DisplayMemory& memory = run.memory();
    expectWaitingLines(memory);
    // The board area is black apart from the two lines.
    for (int y = 56; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            // Text cells are 8 pixels wide and 16 high: rows 7 and 8 cover y 96 to 127, and column
            // 10 starts at x 72. The longer line has 16 characters.
            const bool inLines = y >= 96 && y < 128 && x >= 72 && x < 72 + 16 * 8;
            if (!inLines) {
                // ASSERT ends the test at the first wrong pixel, where EXPECT could report
                // thousands.
                ASSERT_EQ(memory.pixel(x, y), 0) << x << "," << y;
            }
        }
    }
}

TEST(NewPuzzle, EveryPressDuringPlayStartsAPass) {
    // At noon the first four puzzles take 66, 50, 78 and 56 draws, one clock read each.
    constexpr int drawsPerPuzzle[] = {66, 50, 78, 56};
    int readsBeforePass = 0;
    for (int pass = 1; pass < 4; ++pass) {
        // The running total gives the stops 67, 117 and 195 for the three passes.
        readsBeforePass += drawsPerPuzzle[pass - 1];
        SCOPED_TRACE(pass);
        HeadlessRun run;
        run.host.setTimeOfDay(noon);
        run.host.pressKeys("PPP");
        run.host.stopAtClockRead(readsBeforePass + 1);  // the first draw of the next puzzle
        EXPECT_FALSE(run.run().has_value());
        expectWaitingLines(run.memory());
    }
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.pressKeys("PPP");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_TRUE(run.host.scriptUsedUp());
    // The total of 250 reads shows that three presses typed ahead led to exactly three more
    // puzzles, none lost and none dealt twice.
    EXPECT_EQ(run.host.clockReads(), 66 + 50 + 78 + 56);
    EXPECT_EQ(run.host.skippedFailures(), 0);
}

TEST(Quit, EndsAtOnceWithStatusZeroOnAClearedBoard) {
    for (const char* key : {"Q", "q"}) {
        HeadlessRun run;
        run.host.setTimeOfDay(noon);
        run.host.pressKeys("5");
        run.host.pressKey(key);
        run.host.pressKeys("5");  // typed ahead of the closing screen, which drops it unread
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.host.finalScreenHeld());
        EXPECT_TRUE(run.host.scriptUsedUp()) << "the closing screen took the key typed ahead, and dropped it";
        EXPECT_EQ(run.host.skippedFailures(), 0);
    }
}

// The flags are a bit mask: 32 is Num Lock, 64 is Caps Lock, and 96 is both.
struct LockCase {
    const char* name;
    std::uint8_t initialFlags;
    std::vector<std::uint8_t> playerChanges;  // made by the player during the first puzzle
    bool newPuzzleAfterChanges;  // then "P", so play goes on on a second board
    std::uint8_t flagsDuringPlay;
    std::uint8_t flagsAtExit;
    // Kept apart from the flag values because a write need not change them: with Caps Lock alone
    // the flags stay 64, yet a write is expected.
    bool anyWrite;
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

class Locks : public ::testing::TestWithParam<LockCase> {};

TEST_P(Locks, NumLockIsOffDuringPlayAndToggledBackAtExit) {
    const LockCase& c = GetParam();
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    run.host.setInitialKeyboardFlags(c.initialFlags);
    // The pause holds back the player's changes until the game has dealt with the flags it started
    // with; made earlier, they would count as the initial state.
    run.host.pause(std::chrono::seconds(2));  // play has begun
    for (const std::uint8_t flags : c.playerChanges) run.host.changeKeyboardFlags(flags);
    if (c.newPuzzleAfterChanges) run.host.pressKeys("P");
    run.host.pressKeys("5");
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.host.keyboardFlags(), c.flagsDuringPlay);

    // Quitting changes the flags, so the values during play and at exit need two runs with the
    // same script up to the last key.
    HeadlessRun quitting;
    quitting.host.setTimeOfDay(noon);
    quitting.host.setInitialKeyboardFlags(c.initialFlags);
    quitting.host.pause(std::chrono::seconds(2));
    for (const std::uint8_t flags : c.playerChanges) quitting.host.changeKeyboardFlags(flags);
    if (c.newPuzzleAfterChanges) quitting.host.pressKeys("P");
    quitting.host.pressKeys("Q");
    EXPECT_EQ(quitting.run(), 0);
    EXPECT_EQ(quitting.host.keyboardFlags(), c.flagsAtExit);
    EXPECT_EQ(quitting.host.flagWrites() > 0, c.anyWrite);
}

// The exit flips Num Lock and does not store the old value. Starting at 32, play clears it to 0;
// if the player sets 32 again and quits, the flip leaves 0. With a new puzzle in between, the bit
// is cleared again and a single flip at exit gives 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locks,
    ::testing::Values(
        LockCase{"OffThroughout", 0, {}, false, 0, 0, false},
        LockCase{"OnAtTheFirstBoard", 32, {}, false, 0, 32, true},
        LockCase{"SwitchedOnDuringPlayThenNewPuzzle", 0, {32}, true, 0, 32, true},
        LockCase{"OnAtStartSwitchedOnAgainThenNewPuzzle", 32, {32}, true, 0, 32, true},
        LockCase{"OnAtStartSwitchedOnAgainThenQuit", 32, {32}, false, 32, 0, true},
        LockCase{"CapsLockIsLeftAlone", 64, {}, false, 64, 64, true},
        LockCase{"BothLocks", 96, {}, false, 64, 96, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crossnumber
