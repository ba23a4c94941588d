// Puzzle ids, the daily puzzle and undo in the real window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The game's headers before Xlib's, whose macros (None) clash with them.
#include "game/GameController.h"
#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyboardServices.h"
#include "machine/Palette.h"
#include "machine/ScreenServices.h"
#include "puzzle/PuzzleId.h"

#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

// Starts the real program in a window on a private X server and checks what puzzle ids, the daily
// puzzle and Ctrl+Z show there. The expected board comes from the same game run in-process on the
// headless host, so whole pictures are compared pixel by pixel. The fixture starts the program,
// gets past the title screen and then waits on the window's picture or title after key presses.
// The last test opens no window and checks only the exit status and output for bad arguments.
constexpr std::string_view noonId = "0043TR0K";

// The board the headless host draws for a puzzle id, as window pixels.
Picture headlessBoard(std::string_view id) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
    // The deal is dereferenced unchecked, so the id must be a valid one.
    game.dealFirstPuzzleFrom(*readPuzzleId(id).deal);
    // Queued before run(), which takes over from here; the key gets the game past its title
    // screen.
    host.pressKey(" ");
    // HeadlessStop is the expected way out of run(); the board drawn by then is still in the
    // screen's memory.
    try {
        game.run();
    } catch (const HeadlessStop&) {
    }
    Picture picture{0, 0, 640, 480, {}};
    // Screen memory holds palette indices, while a window capture holds colours, so each index is
    // looked up before the two can be compared.
    for (const std::uint8_t index : screen.memory().pixels) {
        const Rgb rgb = palette[index];
        picture.pixels.push_back(Colour{rgb.red, rgb.green, rgb.blue});
    }
    return picture;
}

class JournalWindowTest : public ::testing::Test {
protected:
    // The assertions return only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void start(std::vector<std::string> arguments) {
        // Scale 1 makes one window pixel one picture pixel, which the comparison with
        // headlessBoard() needs.
        arguments.insert(arguments.begin(), {"--scale", "1", "--integer-scaling"});
        ASSERT_NO_FATAL_FAILURE(startProgramOn(display_, arguments, process_, window_));
        // An all-black window has presented nothing yet; Escape waits until some pixel differs.
        ASSERT_TRUE(display_.waitForPicture(
            *window_, wholePicture, [](const Picture& p) { return p.count(black) != static_cast<int>(p.pixels.size()); }, patience));
        ASSERT_TRUE(display_.pressKeys(*window_, {"Escape"}));
        ASSERT_TRUE(waitForBoard(display_, *window_));
    }

    // Waits until the window shows this picture.
    ::testing::AssertionResult shows(const Picture& wanted) const {
        const auto seen = display_.waitForPicture(*window_, wholePicture, [&](const Picture& p) { return p == wanted; }, patience);
        // Compared once more, so that a picture returned without matching counts as a failure.
        if (seen && *seen == wanted) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window shows another picture";
    }

    // Waits until the window's title names the puzzle: its ASCII name (WM_NAME, which xdotool
    // searches), whose parts a hyphen joins.
    ::testing::AssertionResult titled(const std::string& words) const {
        if (display_.findWindow(title + " - " + words, patience)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no window titled \"" << title << " - " << words << "\"";
    }

    // Members are destroyed in reverse order, so the display outlives the process that uses it.
    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;
};

TEST_F(JournalWindowTest, APuzzleIdDealsItsBoardAndCtrlZTakesBackADigitAndANewPuzzle) {
    // The id is given in lower case, yet the title must show it in upper case.
    ASSERT_NO_FATAL_FAILURE(start({"--puzzle", "0043tr0k"}));
    const Picture board = headlessBoard(noonId);
    EXPECT_TRUE(shows(board));
    EXPECT_TRUE(titled("puzzle " + std::string(noonId)));

    ASSERT_TRUE(display_.pressKeys(*window_, {"5"}));
    ASSERT_TRUE(display_.waitForPicture(*window_, cell(7, 11), [](const Picture& p) { return p.count(lightGreen) > 0; }, patience));
    ASSERT_TRUE(display_.pressKeys(*window_, {"ctrl+z"}));
    EXPECT_TRUE(shows(board)) << "Ctrl+Z did not take back the digit";

    ASSERT_TRUE(display_.pressKeys(*window_, {"5", "p"}));
    // Another board with nothing typed yet: not the board with the 5 on its way to it.
    const auto freshBoard = [&](const Picture& p) {
        bool typed = false;
        // The pixels of cell(7, 11): x from 8 * 10 = 80 to 87, y from 16 * 6 = 96 to 111.
        for (int y = 96; y < 112; ++y) {
            for (int x = 80; x < 88; ++x) typed = typed || p.at(x, y) == lightGreen;
        }
        // The first test rules out the old board without its digit, the grey point a screen that
        // is not a board, and the last the old board with its 5.
        return p != board && p.at(600, 300) == lightGrey && !typed;
    };
    const auto fresh = display_.waitForPicture(*window_, wholePicture, freshBoard, patience);
    ASSERT_TRUE(fresh && freshBoard(*fresh)) << "\"p\" did not deal another puzzle";
    // Undo reaches back across the deal: this press restores the old puzzle with its 5, and the
    // next one removes the 5.
    ASSERT_TRUE(display_.pressKeys(*window_, {"ctrl+z"}));
    const auto back = display_.waitForPicture(
        *window_, cell(7, 11), [](const Picture& p) { return p.count(lightGreen) > 0; }, patience);
    EXPECT_TRUE(back && back->count(lightGreen) > 0) << "Ctrl+Z did not bring back the puzzle with its digit";
    EXPECT_TRUE(titled("puzzle " + std::string(noonId)));
    ASSERT_TRUE(display_.pressKeys(*window_, {"ctrl+z"}));
    EXPECT_TRUE(shows(board));
}

TEST_F(JournalWindowTest, CtrlZOnTheClosingScreenReturnsToTheBoard) {
    ASSERT_NO_FATAL_FAILURE(start({"--puzzle", std::string(noonId)}));
    ASSERT_TRUE(display_.pressKeys(*window_, {"5"}));
    ASSERT_TRUE(display_.waitForPicture(*window_, cell(7, 11), [](const Picture& p) { return p.count(lightGreen) > 0; }, patience));
    // Captured only after the wait for green, so that the picture kept for comparison includes the
    // digit.
    const auto typed = display_.capture(*window_, wholePicture);
    ASSERT_TRUE(typed);
    ASSERT_TRUE(display_.pressKeys(*window_, {"q"}));
    // Waiting for this title makes sure Ctrl+Z is pressed on the closing screen and not on the
    // board.
    ASSERT_TRUE(titled("puzzle " + std::string(noonId) + " - press any key to end the game"));
    ASSERT_TRUE(display_.pressKeys(*window_, {"ctrl+z"}));
    EXPECT_TRUE(shows(*typed)) << "Ctrl+Z did not bring back the board with its digit";
    // A wait of zero only polls: it yields no exit status while the program runs.
    EXPECT_FALSE(process_->wait(0s)) << "the program ended";
}

TEST_F(JournalWindowTest, TheDailyPuzzleOfADateIsNamedInTheTitle) {
    ASSERT_NO_FATAL_FAILURE(start({"--daily", "2027-01-01"}));
    // The window's name is matched as a regular expression.
    EXPECT_TRUE(titled("puzzle 000YGJ3K \\(daily #1\\)"));
    // The date must deal the very board that its id deals.
    EXPECT_TRUE(shows(headlessBoard("000YGJ3K")));
}

TEST(JournalCommandLine, ABadIdOrDateGetsOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    // The first id differs from noonId only in its last character, K to X, and the second has a
    // character outside the alphabet. The date is well formed, but February has no 30th day.
    const std::vector<Case> cases = {
        {{"--puzzle", "0043TR0X"}, "crossnumber: puzzle id \"0043TR0X\" does not check out: a character is mistyped\n"},
        {{"--puzzle", "0043-R0K"}, "crossnumber: puzzle id \"0043-R0K\": '-' is not used in puzzle ids (0-9 and A-Z without I, L, O and U)\n"},
        {{"--daily", "2027-02-30"}, "crossnumber: date \"2027-02-30\" is no day of the calendar\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const auto result = runCommand(argv, programEnvironment(cleanEnvironment()), patience);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 2);
        EXPECT_EQ(withLinuxLineEnds(result->error), c.error);
        EXPECT_TRUE(result->output.empty());
    }
}

}  // namespace
}  // namespace crossnumber::smoke
