// The window program as a player meets it: a real window on a private X server, real key
// presses, and the picture read back from the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Letterbox.h"
#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

class SmokeTest : public ::testing::Test {
protected:
    void TearDown() override { keepLastPictureOfAFailure(display_, window_, "smoke-"); }

    // Starts the program at scale 1, so that window pixels are picture pixels, and finds its window.
    void startProgram() { startProgramOn(display_, {"--scale", "1", "--integer-scaling"}, process_, window_); }

    // The first frame the program presents.
    [[nodiscard]] std::optional<Picture> firstFrame() const {
        return display_.waitForPicture(
            *window_, wholePicture, [](const Picture& p) { return p.count(black) != static_cast<int>(p.pixels.size()); },
            patience);
    }

    // Leaves the title screen with a key that does nothing on the board, and waits for the board.
    void startBoard() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_TRUE(firstFrame()) << "nothing presented";
        ASSERT_TRUE(display_.pressKeys(*window_, {"Escape"}));
        ASSERT_TRUE(waitForBoard(display_, *window_)) << "no board after leaving the title screen";
    }

    [[nodiscard]] Picture picture(const Rect& rect = wholePicture) const {
        const auto captured = display_.capture(*window_, rect);
        EXPECT_TRUE(captured) << "the window is gone";
        return captured.value_or(Picture{});
    }

    // Waits until the cell shows some light green, and returns it.
    [[nodiscard]] std::optional<Picture> waitForGreenIn(const Rect& rect) const {
        return display_.waitForPicture(
            *window_, rect, [](const Picture& p) { return p.count(lightGreen) > 0; }, patience);
    }

    void quitToClosingScreen() {
        ASSERT_TRUE(display_.pressKeys(*window_, {"q"}));
        const auto gone = display_.waitForPicture(
            *window_, {600, 300, 1, 1}, [](const Picture& p) { return p.at(600, 300) != lightGrey; }, patience);
        ASSERT_TRUE(gone && gone->at(600, 300) != lightGrey) << "\"q\" did not end the board";
    }

    void expectExitStatus(int status) {
        const auto exited = process_->wait(patience);
        ASSERT_TRUE(exited) << "the program did not end";
        EXPECT_EQ(*exited, status) << "stderr: " << process_->standardError();
    }

    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;
};

TEST_F(SmokeTest, TitleScreenIsTheFirstPicture) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const auto first = firstFrame();
    ASSERT_TRUE(first);
    // The white outer frame (0, 0)-(639, 463), the inner one (12, 12)-(628, 451), blue between.
    EXPECT_EQ(first->at(0, 240), white);
    EXPECT_EQ(first->at(639, 240), white);
    EXPECT_EQ(first->at(320, 463), white);
    EXPECT_EQ(first->at(12, 240), white);
    EXPECT_EQ(first->at(628, 240), white);
    EXPECT_EQ(first->at(6, 240), blue);
    EXPECT_EQ(first->at(633, 240), blue);
    EXPECT_EQ(first->at(320, 6), blue);
}

TEST_F(SmokeTest, BoardShowsTypedDigitsAndQuitEndsOnTheClosingScreen) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    const Picture board = picture();

    // The light-grey field from pixel row 59 down; rows 56 to 58 are not the board's.
    int greyInRow59 = 0;
    int greyInRow58 = 0;
    for (int x = 0; x < 640; ++x) {
        greyInRow59 += board.at(x, 59) == lightGrey ? 1 : 0;
        greyInRow58 += board.at(x, 58) == lightGrey ? 1 : 0;
    }
    EXPECT_EQ(greyInRow59, 640);
    EXPECT_EQ(greyInRow58, 0);
    // Columns 35 to 80 of rows 5 to 28 carry nothing, and row 30 is not written.
    EXPECT_TRUE(picture({272, 64, 368, 384}).onlyOf({lightGrey}));
    EXPECT_TRUE(picture({0, 464, 640, 16}).onlyOf({lightGrey}));
    // The grid's top frame line, text row 6, columns 5 to 25: white glyphs in black cells.
    for (int column = 5; column <= 25; ++column) {
        const Picture frameCell = picture(cell(6, column));
        EXPECT_TRUE(frameCell.onlyOf({black, white})) << "column " << column;
        EXPECT_GT(frameCell.count(white), 0) << "column " << column;
    }
    // The first open cell, row 7, column 11, shows the shade block in white, and the cursor's
    // yellow underline runs under it, x 80 to 88 on screen line 114.
    EXPECT_GT(picture(cell(7, 11)).count(white), 0);
    EXPECT_EQ(picture({80, 114, 9, 1}).count(yellow), 9);

    ASSERT_TRUE(display_.pressKeys(*window_, {"5"}));
    const auto five = waitForGreenIn(cell(7, 11));
    ASSERT_TRUE(five && five->count(lightGreen) > 0) << "the typed 5 did not appear";
    EXPECT_TRUE(five->onlyOf({black, lightGreen}));

    ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
    // The board's field is gone.
    const Picture closing = picture();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{600, 100}, {600, 300}, {20, 300}, {300, 470}, {400, 60}}) {
        EXPECT_NE(closing.at(x, y), lightGrey) << x << ", " << y;
    }
    // The closing screen: "▓" green on red across the top rows.
    const Picture top = picture({0, 0, 640, 36});
    const int pixels = static_cast<int>(top.pixels.size());
    EXPECT_GT(top.countIf(reddish), pixels / 10);
    EXPECT_GT(top.countIf(greenish), pixels / 10);
    // The text cursor blinks at row 24, column 1, and the screen stays until a key.
    std::set<std::vector<int>> cursorLooks;
    const auto blinkDeadline = SteadyClock::now() + patience;
    while (SteadyClock::now() < blinkDeadline && cursorLooks.size() < 2) {
        const auto corner = display_.capture(*window_, {0, 440, 8, 30});
        if (!corner) break;
        std::vector<int> look;
        for (const Colour& c : corner->pixels) look.push_back(c.red << 16 | c.green << 8 | c.blue);
        cursorLooks.insert(look);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_GE(cursorLooks.size(), 2U) << "the cursor does not blink";
    EXPECT_TRUE(process_->running()) << "the closing screen did not stay";

    // The press ends the program, so xdotool may find no window for the release.
    (void)display_.pressKeys(*window_, {"space"});
    expectExitStatus(0);
}

// The keypad's own keysyms: xdotool would wrap KP_6 in two NumLock presses, which the
// program's emulated lock counts.
TEST_F(SmokeTest, KeypadArrowsMoveTheCursor) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_TRUE(display_.pressKeys(*window_, {"KP_Right"}));
    const auto moved = display_.waitForPicture(
        *window_, {144, 114, 9, 1}, [](const Picture& p) { return p.count(yellow) == 9; }, patience);
    ASSERT_TRUE(moved && moved->count(yellow) == 9) << "the underline did not move to row 7, column 19";
    EXPECT_EQ(picture({80, 114, 9, 1}).count(yellow), 0);
    ASSERT_TRUE(display_.pressKeys(*window_, {"7"}));
    const auto seven = waitForGreenIn(cell(7, 19));
    ASSERT_TRUE(seven && seven->count(lightGreen) > 0) << "the 7 did not go to the new cell";
    EXPECT_EQ(picture(cell(7, 11)).count(lightGreen), 0);
    ASSERT_TRUE(display_.pressKeys(*window_, {"KP_Left", "KP_Home", "KP_Up", "KP_Down"}));
    EXPECT_TRUE(process_->running());
}

// The arrow keys, a digit, the Solution view opened and closed, and the board unchanged after it.
TEST_F(SmokeTest, SolutionViewOpensBesideTheBoardAndSpaceClosesIt) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_TRUE(display_.pressKeys(*window_, {"Right", "Down"}));  // (7,19), then (11,19)
    const auto moved = display_.waitForPicture(
        *window_, {144, 178, 9, 1}, [](const Picture& p) { return p.count(yellow) == 9; }, patience);
    ASSERT_TRUE(moved && moved->count(yellow) == 9) << "the underline did not move to row 11, column 19";
    ASSERT_TRUE(display_.pressKeys(*window_, {"8"}));
    ASSERT_TRUE(waitForGreenIn(cell(11, 19))) << "the 8 did not appear at row 11, column 19";
    const Picture board = picture({0, 56, 288, 424});

    // The heading "Solution" in light cyan at row 5, columns 44 to 51, on the cleared region.
    ASSERT_TRUE(display_.pressKeys(*window_, {"slash"}));
    const Rect heading{8 * 43, 16 * 4, 8 * 8, 16};
    const auto shown = display_.waitForPicture(
        *window_, heading, [](const Picture& p) { return p.count(lightCyan) > 0; }, patience);
    ASSERT_TRUE(shown && shown->onlyOf({black, lightCyan})) << "no Solution view";
    EXPECT_GT(picture({8 * 43, 16 * 24, 8 * 18, 16}).count(yellow), 0) << "no \"Press Spacebar....\"";

    // Keys other than Space are dropped while it shows. Had one of them closed the view, the
    // key after it would have reached the board, which the check after Space shows.
    ASSERT_TRUE(display_.pressKeys(*window_, {"q", "p", "Left", "5"}));
    EXPECT_TRUE(process_->running());

    // Space blanks the region; the board, the digit and the underline are as they were.
    ASSERT_TRUE(display_.pressKeys(*window_, {"space"}));
    const auto closed = display_.waitForPicture(
        *window_, {288, 64, 328, 352}, [](const Picture& p) { return p.onlyOf({black}); }, patience);
    ASSERT_TRUE(closed && closed->onlyOf({black})) << "the view's region was not blanked";
    EXPECT_EQ(picture({0, 56, 288, 424}).pixels, board.pixels);
}

#ifndef CROSSNUMBER_PROGRAM_UNDER_WINE
// Wine keeps a window to its minimum size itself, and a Wine program without a display is Wine's
// own failure: these two apply only to the Linux program.

// Without a window manager nothing holds the window to its minimum size. Smaller, it shows the
// middle of the picture at scale 1; back at the minimum, the whole picture again.
TEST_F(SmokeTest, WindowBelowItsMinimumSizeShowsThePictureMiddle) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    const Picture board = picture();
    const auto showsAt = [&](const Size& size, const Placement& placement) {
        display_.moveResizeWindow(*window_, 0, 0, size);
        EXPECT_TRUE(eventually([&] { return display_.windowSize(*window_) == size; }, patience)) << "no window of " << size;
        std::string difference = "no picture";
        (void)display_.waitForPicture(
            *window_, {0, 0, size.width, size.height},
            [&](const Picture& p) {
                difference = scaledDifference(p, board, placement);
                return difference.empty();
            },
            patience);
        EXPECT_EQ(difference, "") << "window " << size;
    };
    showsAt({500, 400}, {1, -70, -40});
    showsAt({640, 480}, {1, 0, 0});
    EXPECT_TRUE(process_->running());
}

#endif

TEST_F(SmokeTest, ClosingTheWindowAtTheBoardEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    display_.requestClose(*window_);
    expectExitStatus(0);
}

TEST_F(SmokeTest, ClosingTheWindowOnTheClosingScreenEndsWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
    EXPECT_TRUE(waitForChanges(display_, *window_, 2)) << "the closing screen's cursor does not blink";
    EXPECT_TRUE(process_->running());
    display_.requestClose(*window_);
    expectExitStatus(0);
}

#ifndef CROSSNUMBER_PROGRAM_UNDER_WINE
struct NoDisplayCase {
    std::string name;
    std::vector<std::string> environment;  // beyond one that names no display
    std::string message;                   // the whole of standard error
};

void PrintTo(const NoDisplayCase& c, std::ostream* out) { *out << c.name; }

class SmokeWithoutDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

// Without a display to show the window on, one line says so in the player's terms: which
// display the environment names, or that it names none.
TEST_P(SmokeWithoutDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
    const auto result = runCommand({program}, programEnvironment(cleanEnvironment(GetParam().environment)), patience);
    ASSERT_TRUE(result) << "the program waited without a display";
    EXPECT_EQ(result->status, 1);
    EXPECT_EQ(result->error, GetParam().message);
    EXPECT_TRUE(result->output.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Environments, SmokeWithoutDisplay,
    ::testing::Values(
        NoDisplayCase{"NoneNamed", {},
                      "crossnumber: cannot open a window: there is no display to open it on (DISPLAY is not set); run "
                      "it in a desktop session, or set DISPLAY\n"},
        // A display number no server of the test machine takes.
        NoDisplayCase{"XDisplayWithoutAServer", {"DISPLAY=:9871"},
                      "crossnumber: cannot open a window: the X display ':9871' (DISPLAY) does not answer, or refuses "
                      "the connection\n"},
        NoDisplayCase{"UnknownDriverChosen", {"SDL_VIDEODRIVER=bogus"},
                      "crossnumber: cannot open a window: the video driver 'bogus' that SDL_VIDEODRIVER names failed: "
                      "bogus not available\n"}),
    [](const ::testing::TestParamInfo<NoDisplayCase>& info) { return info.param.name; });

// An X server whose every output is off (its one monitor turned off) has nowhere to show the
// window: one line says so, naming the display.
TEST(SmokeWithoutAMonitor, SaysSoInOneLineAndEndsWithStatusOne) {
    VirtualDisplay display;
    ASSERT_TRUE(display.switchOutputsOff());
    const auto result = runCommand({program}, programEnvironment(display.environment()), patience);
    ASSERT_TRUE(result) << "the program waited without a monitor";
    EXPECT_EQ(result->status, 1);
    EXPECT_EQ(result->error, "crossnumber: cannot open a window: the X display '" + display.name() +
                                 "' (DISPLAY) has no monitor switched on to show it\n");
}
#endif

struct CommandLineCase {
    std::vector<std::string> arguments;
    int status;
    bool usageOnStandardError;
    std::string outputStart;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    for (const std::string& argument : c.arguments) *out << argument << ' ';
    *out << "-> status " << c.status;
}

class SmokeCommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(SmokeCommandLine, ExitsBeforeOpeningAWindow) {
    const CommandLineCase& c = GetParam();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // No display: none is needed, and none may be opened.
    const auto result = runCommand(argv, programEnvironment(cleanEnvironment()), patience);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    const std::string output = withLinuxLineEnds(result->output);
    const std::string error = withLinuxLineEnds(result->error);
    if (c.usageOnStandardError) {
        EXPECT_TRUE(output.empty());
        EXPECT_TRUE(error.starts_with("crossnumber: ")) << error;
        EXPECT_TRUE(error.ends_with("\nTry 'crossnumber --help'.\n")) << error;
    } else {
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_TRUE(output.starts_with(c.outputStart)) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, SmokeCommandLine,
                         ::testing::Values(CommandLineCase{{"--scale", "9"}, 2, true, ""},
                                           CommandLineCase{{"--scale"}, 2, true, ""},
                                           CommandLineCase{{"--bogus"}, 2, true, ""},
                                           CommandLineCase{{"extra"}, 2, true, ""},
                                           CommandLineCase{{"--help"}, 0, false, "Usage: crossnumber"},
                                           CommandLineCase{{"-h"}, 0, false, "Usage: crossnumber"},
                                           CommandLineCase{{"--version"}, 0, false,
                                                           std::string("crossnumber ") + CROSSNUMBER_VERSION + "\n"}),
                         [](const ::testing::TestParamInfo<CommandLineCase>& info) {
                             // The arguments without their dashes: "scale_9".
                             std::string name;
                             for (const std::string& argument : info.param.arguments) {
                                 if (!name.empty()) name += '_';
                                 name += argument.substr(std::min(argument.find_first_not_of('-'), argument.size()));
                             }
                             return name;
                         });

}  // namespace
}  // namespace crossnumber::smoke
