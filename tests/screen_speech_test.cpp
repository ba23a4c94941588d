// The screen's text and the announcements a screen reader gets from the game: the board at noon
// read row by row, the Solution view's rows apart from the player's, and what is said as the
// player goes from the first board through the Solution view and a new puzzle to the end.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/GameKeys.h"
#include "game/ScreenSpeech.h"
#include "machine/KeyCodes.h"
#include "support/HeadlessRun.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::noon;

const KeyText up = extendedKey(scan::up), down = extendedKey(scan::down), left = extendedKey(scan::left),
              right = extendedKey(scan::right);

std::string numbered(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += std::to_string(i + 1) + ": " + lines[i] + "\n";
    return out;
}

// The noon board after the keys (the title screen left first), with the screen text's lines.
std::vector<std::string> noonLinesAfter(const std::vector<KeyText>& keys) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    for (const KeyText& key : keys) run.host.pressKey(key);
    EXPECT_FALSE(run.run().has_value());
    return screenTextLines(run.memory(), run.game.phase());
}

// The first noon puzzle: given 6, 2, 3 in row one, total 23; the column totals 29 21 23 23 29.
TEST(ScreenText, ReadsTheBoardRowsWithHiddenCellsTypedDigitsAndLabelledTotals) {
    const std::vector<std::string> lines = noonLinesAfter({"7", right, "8", down, "9", " "});
    ASSERT_EQ(lines.size(), 30u) << numbered(lines);
    // 7 went to row 1 column 2; the cursor then went Right to (1, 4) for the 8, and Down to
    // (3, 4), where a 9 was typed and blanked again.
    EXPECT_EQ(lines[6], "6 typed 7 2 typed 8 3 = 23") << numbered(lines);
    EXPECT_EQ(lines[8], "hidden 4 hidden 5 hidden = 25") << numbered(lines);
    EXPECT_EQ(lines[10], "5 hidden 7 hidden 4 = 25") << numbered(lines);
    EXPECT_EQ(lines[16], "Column totals: 29 21 23 23 29") << numbered(lines);
    // The shade in the rules is no hidden cell.
    EXPECT_EQ(lines[19], "Hidden numbers are 1 to 9.") << numbered(lines);
    EXPECT_EQ(lines[24], "Totals are on the right and") << numbered(lines);
}

TEST(ScreenText, GivesTheSolutionViewItsOwnLinesAfterThePlayersRows) {
    const std::vector<std::string> lines = noonLinesAfter({"7", "/"});
    const std::vector<std::string> solution{"Solution",           "6 5 2 7 3 = 23", "8 4 1 5 7 = 25",
                                            "5 3 7 6 4 = 25",     "1 2 5 3 9 = 20", "9 7 8 2 6 = 32",
                                            "Column totals: 29 21 23 23 29", "Press Spacebar...."};
    ASSERT_EQ(lines.size(), 30u + solution.size()) << numbered(lines);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 30, lines.end()), solution) << numbered(lines);
    EXPECT_EQ(lines[4], "") << numbered(lines);  // "Solution" is not read in the player's row 5
    EXPECT_EQ(lines[6], "6 typed 7 2 hidden 3 = 23") << numbered(lines);
    EXPECT_EQ(lines[16], "Column totals: 29 21 23 23 29") << numbered(lines);
    // Closed, the view leaves no line behind.
    EXPECT_EQ(noonLinesAfter({"7", "/", " "}).size(), 30u);
}

TEST(ScreenText, ReadsTheTitleAndClosingScreensRowByRow) {
    HeadlessRun title(false);
    title.host.setTimeOfDay(noon);
    EXPECT_FALSE(title.run().has_value());
    const std::vector<std::string> titleLines = screenTextLines(title.memory(), title.game.phase());
    ASSERT_EQ(titleLines.size(), 30u);

    HeadlessRun closing;
    closing.host.setTimeOfDay(noon);
    closing.host.pressKey("Q");
    EXPECT_EQ(closing.run(), 0);
    const std::vector<std::string> lines = screenTextLines(closing.memory(), closing.game.phase());
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[3], "The GLIMMET Crossnumber Puzzle") << numbered(lines);
    EXPECT_EQ(lines[13], "Your Comments Are Welcome") << numbered(lines);
}

// Plays the keys one at a time, and after each (and at the first board) gives what the
// announcer says of the screen as the key loop reads the next key.
std::vector<std::string> announcementsOf(const std::vector<KeyText>& keys) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    ScreenAnnouncer announcer;
    std::vector<std::string> said;
    std::size_t next = 0;
    run.host.setScriptRefill([&] {
        said.push_back(announcer.screenChanged(run.memory(), run.game));
        if (next < keys.size()) run.host.pressKey(keys[next++]);
    });
    const auto status = run.run();
    if (status) said.push_back(announcer.screenChanged(run.memory(), run.game));  // the closing screen
    return said;
}

TEST(ScreenAnnouncer, SaysEveryChangeThePlayerSees) {
    const std::vector<std::string> said = announcementsOf({left, "4", "4", right, "Z", "?", "X", " ", "P", "Q"});
    const std::string solution = std::string("Solution\n6 5 2 7 3 = 23\n8 4 1 5 7 = 25\n5 3 7 6 4 = 25\n") +
                                 "1 2 5 3 9 = 20\n9 7 8 2 6 = 32\nColumn totals: 29 21 23 23 29\nPress Spacebar....";
    const std::vector<std::string> expected{
        "New puzzle.\nRow 1, column 2: hidden",
        // Left from (1, 2) goes to (2, 1) by the move table.
        "Row 2, column 1: hidden",
        "Row 2, column 1: typed 4",
        "",  // the same digit again shows nothing new
        "Row 2, column 3: hidden",
        "",  // a key the game does not read
        solution,
        "",  // the view waits for Space and shows nothing new
        "Solution closed.\nRow 2, column 3: hidden",
        "New puzzle.\nRow 1, column 2: hidden",
    };
    ASSERT_GE(said.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(said[i], expected[i]) << "after key " << i;
    // The closing screen, read whole.
    const std::string& closing = said.back();
    EXPECT_EQ(closing.substr(0, 31), "The GLIMMET Crossnumber Puzzle\n") << closing;
    EXPECT_NE(closing.find("\nYour Comments Are Welcome\n"), std::string::npos) << closing;
    EXPECT_EQ(closing.find("\n\n"), std::string::npos) << closing;
}

// The keys the page keeps from the browser are the game's own, in either case.
TEST(GameKeys, TheGameReadsItsCommandsAndNoOtherKey) {
    const std::vector<std::pair<KeyText, GameCommand>> cases{
        {"1", GameCommand::TypeDigit},        {"9", GameCommand::TypeDigit},   {" ", GameCommand::BlankCell},
        {"P", GameCommand::NewPuzzle},        {"/", GameCommand::ShowSolution}, {"?", GameCommand::ShowSolution},
        {"Q", GameCommand::Quit},             {up, GameCommand::MoveUp},       {down, GameCommand::MoveDown},
        {left, GameCommand::MoveLeft},        {right, GameCommand::MoveRight}, {"0", GameCommand::None},
        {"A", GameCommand::None},             {"\r", GameCommand::None},       {extendedKey(scan::home), GameCommand::None},
        {extendedKey(scan::letters['Q' - 'A']), GameCommand::None},    {KeyText{}, GameCommand::None},
    };
    for (const auto& [key, command] : cases) {
        EXPECT_EQ(commandOf(key), command) << ::testing::PrintToString(key);
        EXPECT_EQ(gameReadsKey(key), command != GameCommand::None) << ::testing::PrintToString(key);
    }
    // Lower-case letters and Alt+arrows' neighbours: Alt+H (35) is no arrow, but "p" is "P".
    EXPECT_TRUE(gameReadsKey("p"));
    EXPECT_TRUE(gameReadsKey("q"));
    EXPECT_FALSE(gameReadsKey(extendedKey(scan::letters['H' - 'A'])));
}

}  // namespace
}  // namespace crossnumber
