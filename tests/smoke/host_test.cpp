// The window host where the desktop differs from the usual one: keyboard layouts with AltGr,
// displays of 30 and 8 bits a pixel, fullscreen without a window manager, a window destroyed
// by another program, and a server that ends under the program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

// The program on a bare private X server of the given kind. An 8-bit display has fewer
// shades than the palette: there colours count as shown when each channel is within a step.
class BareServer {
public:
    explicit BareServer(const DisplayOptions& options)
        : display_(options), tolerance_(options.depth >= 15 ? 0 : 20) {}

    [[nodiscard]] bool shows(const Colour& seen, const Colour& wanted) const {
        const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance_; };
        return near(seen.red, wanted.red) && near(seen.green, wanted.green) && near(seen.blue, wanted.blue);
    }
    [[nodiscard]] int count(const Picture& picture, const Colour& wanted) const {
        return picture.countIf([&](const Colour& c) { return shows(c, wanted); });
    }

    void start(const std::vector<std::string>& options = {"--scale", "1"}) {
        startProgramOn(display_, options, process_, window_);
    }

    // Waits for the title screen's frame: white outer line, blue band inside it.
    [[nodiscard]] bool titleShown() const {
        const auto shown = display_.waitForPicture(
            *window_, {0, 240, 7, 1},
            [&](const Picture& p) { return shows(p.at(0, 240), white) && shows(p.at(6, 240), blue); }, patience);
        return shown && shows(shown->at(0, 240), white) && shows(shown->at(6, 240), blue);
    }

    // Leaves the title screen with a key that does nothing on the board, and waits for the board.
    void startBoard() {
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(titleShown()) << "no title screen; stderr: " << process_->standardError();
        ASSERT_TRUE(display_.pressKeys(*window_, {"Escape"}));
        const auto shown = [this](const Colour& seen, const Colour& wanted) { return shows(seen, wanted); };
        ASSERT_TRUE(waitForBoard(display_, *window_, shown)) << "no board after leaving the title screen";
    }

    [[nodiscard]] bool command(const std::vector<std::string>& argv) const {
        const auto result = runCommand(argv, display_.environment(), patience);
        return result && result->status == 0;
    }

    // Waits until the cursor's yellow underline runs under the open cell of text row 7 whose
    // underline starts at x (80 for column 11, 144 for column 19), and under no other of the row.
    [[nodiscard]] bool cursorUnder(int x) const {
        const auto underlineAt = [&](const Picture& p, int left) {
            for (int i = left; i <= left + 8; ++i) {
                if (!shows(p.at(i, 114), yellow)) return false;
            }
            return true;
        };
        const auto seen = display_.waitForPicture(
            *window_, {80, 114, 73, 1},
            [&](const Picture& p) { return underlineAt(p, x) && !underlineAt(p, x == 80 ? 144 : 80); }, patience);
        return seen && underlineAt(*seen, x) && !underlineAt(*seen, x == 80 ? 144 : 80);
    }

    // Waits until the cell shows some light green, a digit typed into it.
    [[nodiscard]] bool digitIn(int row, int column) const {
        const auto seen = display_.waitForPicture(
            *window_, cell(row, column), [&](const Picture& p) { return count(p, lightGreen) > 0; }, patience);
        return seen && count(*seen, lightGreen) > 0;
    }

    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;

private:
    int tolerance_ = 0;
};

// ------------------------------------------------------------------ AltGr

// xdotool takes a number that names no keysym as a key code: 108 is the right Alt key, which
// both layouts make their AltGr, as a physical keyboard sends it.
TEST(AltGr, LithuanianDigitsOnTheNumberRowReachTheBoard) {
    BareServer x(DisplayOptions{});
    ASSERT_TRUE(x.command({"setxkbmap", "lt"})) << "setxkbmap failed (install x11-xkb-utils)";
    ASSERT_NO_FATAL_FAILURE(x.startBoard());
    // The 1 key (code 10) gives "ą", and "1" with AltGr; the cursor starts at row 7, column 11.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"108+10"}));
    EXPECT_TRUE(x.digitIn(7, 11)) << "AltGr+1 of the Lithuanian layout did not type \"1\"";
    // Without AltGr the key gives "ą", which is no key of the program. The keys are taken in
    // order: once Left has brought the cursor back, the "ą" before it was taken too.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"Right"}));
    ASSERT_TRUE(x.cursorUnder(144)) << "Right did not move the cursor to row 7, column 19";
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"10", "Left"}));
    ASSERT_TRUE(x.cursorUnder(80)) << "Left did not move the cursor back to row 7, column 11";
    EXPECT_EQ(x.display_.capture(*x.window_, cell(7, 19))->count(lightGreen), 0);
}

TEST(AltGr, BrazilianSlashOnQOpensTheSolutionView) {
    BareServer x(DisplayOptions{});
    ASSERT_TRUE(x.command({"setxkbmap", "br"})) << "setxkbmap failed (install x11-xkb-utils)";
    ASSERT_NO_FATAL_FAILURE(x.startBoard());
    // AltGr+Q (code 24) is "/" on this layout: the Solution view's key.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"108+24"}));
    const Rect heading{8 * 43, 16 * 4, 8 * 8, 16};
    const auto shown = x.display_.waitForPicture(
        *x.window_, heading, [](const Picture& p) { return p.count(lightCyan) > 0; }, patience);
    EXPECT_TRUE(shown && shown->count(lightCyan) > 0) << "AltGr+Q did not open the Solution view";
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"space"}));
    const auto closed = x.display_.waitForPicture(
        *x.window_, heading, [](const Picture& p) { return p.count(lightCyan) == 0; }, patience);
    ASSERT_TRUE(closed && closed->count(lightCyan) == 0) << "Space did not close the Solution view";
    // AltGr+W (code 25) is "?", the same key.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"108+25"}));
    const auto again = x.display_.waitForPicture(
        *x.window_, heading, [](const Picture& p) { return p.count(lightCyan) > 0; }, patience);
    EXPECT_TRUE(again && again->count(lightCyan) > 0) << "AltGr+W did not open the Solution view";
}

// ------------------------------------------------------------------ depths

class DepthTest : public ::testing::TestWithParam<int> {};

TEST_P(DepthTest, PictureShowsAndNothingSpins) {
    DisplayOptions options;
    options.depth = GetParam();
    BareServer x(options);
    ASSERT_NO_FATAL_FAILURE(x.startBoard());
    // The board's field from pixel row 59, as far as the display shows its colours.
    const auto board = x.display_.capture(*x.window_, wholePicture);
    ASSERT_TRUE(board);
    EXPECT_TRUE(x.shows(board->at(320, 59), lightGrey)) << board->at(320, 59);
    EXPECT_TRUE(x.shows(board->at(320, 58), black)) << board->at(320, 58);
    // The board is drawn whole and waits for a key. Measured over two seconds: a length of
    // time to measure, not a wait for something.
    const auto before = x.process_->processorTime();
    std::this_thread::sleep_for(2s);
    const auto after = x.process_->processorTime();
    ASSERT_TRUE(before && after);
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(*after - *before);
    EXPECT_LT(used.count(), 400) << "the program used " << used.count() << " ms of processor time in 2 s on the board";
    // Keys still reach the picture.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"5"}));
    EXPECT_TRUE(x.digitIn(7, 11)) << "the 5 did not appear";
    EXPECT_TRUE(x.process_->running());
    EXPECT_EQ(x.process_->standardError(), "");
}

INSTANTIATE_TEST_SUITE_P(Bits, DepthTest, ::testing::Values(30, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Bits"; });

// An 8-bit screen has 256 colour cells, enough for the palette's colours and the closing
// screen's blends exactly: the title and closing screens show as on a true-colour screen,
// pixel for pixel, whether a window manager installs the window's colours or none does. On a
// screen whose default visual is direct colour, the palette's colours are still exact. The
// title's prompt and the closing screen's cursor are left out: they blink.
struct EightBitCase {
    std::string name;
    bool windowManager;
    int defaultVisualClass;  // -1: the server's own (PseudoColor)
};

void PrintTo(const EightBitCase& c, std::ostream* out) { *out << c.name; }

class EightBitTest : public ::testing::TestWithParam<EightBitCase> {};

struct ShownScreens {
    std::optional<Picture> title;
    std::optional<Picture> closing;
    std::string error;  // the program's standard error
};

ShownScreens screensOn(const DisplayOptions& options) {
    ShownScreens shown;
    BareServer x(options);
    x.start({"--scale", "1", "--integer-scaling"});
    if (::testing::Test::HasFatalFailure()) return shown;
    // The title is drawn whole, its flag last, before the prompt first shows (in yellow).
    const Rect prompt{8 * 49, 16 * 29, 8 * 16, 16};
    const auto promptShown = x.display_.waitForPicture(
        *x.window_, prompt, [&](const Picture& p) { return x.count(p, yellow) > 0; }, patience);
    shown.error = x.process_->standardError();
    if (!promptShown || x.count(*promptShown, yellow) == 0) return shown;
    const Rect aboveThePrompt{0, 0, 640, 464};
    shown.title = x.display_.capture(*x.window_, aboveThePrompt);
    const auto shows = [&](const Colour& seen, const Colour& wanted) { return x.shows(seen, wanted); };
    if (x.display_.pressKeys(*x.window_, {"Escape"}) && waitForBoard(x.display_, *x.window_, shows) &&
        x.display_.pressKeys(*x.window_, {"q"})) {
        // Text rows 1 to 22, above the cursor's row, 400 lines shown on 480. The screen is
        // drawn whole once its last line, " Inquire From Above Address " on blue at text row 18
        // from column 28, shows: the middle of its first cell is at (220, 336).
        const Rect aboveTheCursor{0, 0, 640, 420};
        const auto drawn = x.display_.waitForPicture(
            *x.window_, aboveTheCursor, [&](const Picture& p) { return x.shows(p.at(220, 336), blue); }, patience);
        if (drawn && x.shows(drawn->at(220, 336), blue)) shown.closing = drawn;
    }
    shown.error = x.process_->standardError();
    return shown;
}

bool inThePalette(const Colour& c) {
    const auto step = [](std::uint8_t v) { return v == 0 || v == 85 || v == 170 || v == 255; };
    return step(c.red) && step(c.green) && step(c.blue);
}

// Empty when the pictures are the same (where `wanted` shows a palette colour, when asked),
// else the count of differing pixels and the first.
std::string difference(const Picture& seen, const Picture& wanted, bool paletteColoursOnly = false) {
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            if (seen.at(x, y) == wanted.at(x, y) || (paletteColoursOnly && !inThePalette(wanted.at(x, y)))) continue;
            if (differing++ == 0) first << "(" << x << ", " << y << ") shows " << seen.at(x, y) << " for " << wanted.at(x, y);
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first.str();
}

TEST_P(EightBitTest, TitleAndClosingScreensShowTheirColoursExactly) {
    const ShownScreens trueColour = screensOn(DisplayOptions{});
    ASSERT_TRUE(trueColour.title && trueColour.closing) << trueColour.error;
    DisplayOptions options;
    options.depth = 8;
    options.windowManager = GetParam().windowManager;
    options.defaultVisualClass = GetParam().defaultVisualClass;
    const ShownScreens eightBit = screensOn(options);
    ASSERT_TRUE(eightBit.title) << eightBit.error;
    EXPECT_EQ(difference(*eightBit.title, *trueColour.title), "") << "title screen";
    ASSERT_TRUE(eightBit.closing) << "no closing screen; " << eightBit.error;
    // Direct colour has a few steps a channel, the palette's among them, but not the blends'.
    const bool paletteColoursOnly = options.defaultVisualClass == DirectColor;
    EXPECT_EQ(difference(*eightBit.closing, *trueColour.closing, paletteColoursOnly), "") << "closing screen";
    EXPECT_EQ(eightBit.error, "");
}

INSTANTIATE_TEST_SUITE_P(Desktops, EightBitTest,
                         ::testing::Values(EightBitCase{"WithoutAWindowManager", false, -1},
                                           EightBitCase{"WithAWindowManager", true, -1},
                                           // openbox does not run on a direct-colour screen.
                                           EightBitCase{"DirectColourWithoutAWindowManager", false, DirectColor}),
                         [](const ::testing::TestParamInfo<EightBitCase>& info) { return info.param.name; });

// Filling a 1024 x 768 screen smoothly blends the palette's colours into many more than an
// 8-bit colormap holds: the palette's own colours still show exactly, on the board that
// comes after the title's blends.
TEST(EightBitFit, PaletteColoursStayExactAfterTheBlendsOfASmoothFit) {
    DisplayOptions options;
    options.screen = {1024, 768};
    options.depth = 8;
    BareServer x(options);
    ASSERT_NO_FATAL_FAILURE(x.start({"--fullscreen"}));
    ASSERT_TRUE(eventually([&] { return x.display_.windowSize(*x.window_) == options.screen; }, patience));
    // The title fills the screen: the blue band between its frames at window (8, 384), 1.6
    // window pixels to a picture pixel.
    const auto band = x.display_.waitForPicture(
        *x.window_, {8, 384, 1, 1}, [&](const Picture& p) { return x.shows(p.at(8, 384), blue); }, patience);
    ASSERT_TRUE(band && x.shows(band->at(8, 384), blue)) << "no title screen filling the screen";
    // Not Escape: in fullscreen that leaves fullscreen instead of the title.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"x"}));
    // The board's light-grey field at picture pixel (600, 300), 1.6 window pixels each.
    const auto field = x.display_.waitForPicture(
        *x.window_, {960, 480, 1, 1}, [](const Picture& p) { return p.at(960, 480) == lightGrey; }, patience);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->at(960, 480), lightGrey);
    EXPECT_EQ(x.process_->standardError(), "");
}

// ------------------------------------------------------------------ fullscreen without a window manager

// A kiosk's bare server: the fullscreen window covers the screen and the picture is laid out
// on it, centred (whatever the scaling, the frame's outer white line is symmetric about the middle).
TEST(BareFullscreen, WindowCoversTheScreenAndThePictureIsCentredOnIt) {
    DisplayOptions options;
    options.screen = {1366, 768};
    BareServer x(options);
    ASSERT_NO_FATAL_FAILURE(x.start({"--fullscreen"}));
    const Size screen{1366, 768};
    EXPECT_TRUE(eventually([&] { return x.display_.windowSize(*x.window_) == screen; }, patience))
        << "the window is " << x.display_.windowSize(*x.window_).value_or(Size{});
    // The title's white outer frame: its left and right lines along the middle row, its top
    // line along the middle column.
    const auto whiteSpan = [](const Picture& line) {
        int first = -1;
        int last = -1;
        for (int i = 0; i < static_cast<int>(line.pixels.size()); ++i) {
            if (line.pixels[static_cast<std::size_t>(i)] != white) continue;
            if (first < 0) first = i;
            last = i;
        }
        return std::pair{first, last};
    };
    std::string layout = "no picture";
    const auto laidOut = [&] {
        const auto row = x.display_.capture(*x.window_, {0, screen.height / 2, screen.width, 1});
        const auto column = x.display_.capture(*x.window_, {screen.width / 2, 0, 1, screen.height});
        if (!row || !column) return false;
        const auto [left, right] = whiteSpan(*row);
        const auto [top, bottom] = whiteSpan(*column);
        const int width = right - left + 1;
        layout = "white from x " + std::to_string(left) + " to " + std::to_string(right) + ", from y " +
                 std::to_string(top);
        // A 4:3 picture at least 640 wide, centred across, its top line at the picture's top.
        return left >= 0 && width >= 640 && std::abs(left + right + 1 - screen.width) <= 2 &&
               std::abs(top - (screen.height - width * 3 / 4) / 2) <= 2;
    };
    EXPECT_TRUE(eventually(laidOut, patience)) << "the title is not laid out on the screen: " << layout;
}

// The screen shrinks while the program runs (a monitor's change of mode, through RANDR): on
// a bare server, fullscreen then covers the screen as it is now, not as it was at the start.
TEST(BareFullscreen, CoversTheScreenAsItIsAfterItShrank) {
    DisplayOptions options;
    options.screen = {1600, 1200};
    BareServer x(options);
    ASSERT_NO_FATAL_FAILURE(x.start());
    ASSERT_TRUE(x.titleShown());
    const Size shrunk{1024, 768};
    ASSERT_TRUE(x.display_.resizeScreen(shrunk)) << "the server refused the change of size";
    // The server tells the program of the change before the key that follows it: once that
    // key has taken it to the board, the program has taken the change too. Part of the window
    // is off the smaller screen now, and reads back black: the cursor's underline under the
    // first open cell, which the board draws last, is on it.
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"Escape"}));
    ASSERT_TRUE(x.cursorUnder(80)) << "no board after leaving the title screen";
    ASSERT_TRUE(x.display_.pressKeys(*x.window_, {"F11"}));
    EXPECT_TRUE(eventually([&] { return x.display_.windowSize(*x.window_) == shrunk; }, patience))
        << "the window is " << x.display_.windowSize(*x.window_).value_or(Size{});
}

// ------------------------------------------------------------------ destroyed from outside

// Another client destroys the window (not the window manager's close, which ends with 0): the
// program cannot go on without it and ends with status 1, saying so in one line.
TEST(DestroyedWindow, EndsWithStatusOneAndOneLine) {
    BareServer x(DisplayOptions{});
    ASSERT_NO_FATAL_FAILURE(x.startBoard());
    ASSERT_TRUE(x.command({"xdotool", "windowclose", std::to_string(*x.window_)}));
    const auto status = x.process_->wait(patience);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 1);
    const std::string& error = x.process_->standardError();
    EXPECT_TRUE(error.starts_with("crossnumber: the window is gone")) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
}

// ------------------------------------------------------------------ the server ends

// The X server ends under the program (the desktop session ended): the program ends with
// status 1, and the last line it writes is its own.
TEST(EndedServer, EndsWithStatusOneAndALineOfItsOwn) {
    BareServer x(DisplayOptions{});
    ASSERT_NO_FATAL_FAILURE(x.startBoard());
    x.display_.endServer();
    const auto status = x.process_->wait(patience);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 1);
    std::string error = x.process_->standardError();
    ASSERT_TRUE(error.ends_with("\n")) << error;
    error.pop_back();
    const std::string lastLine = error.substr(error.rfind('\n') + 1);
    EXPECT_TRUE(lastLine.starts_with("crossnumber: the connection to the X server")) << x.process_->standardError();
}

}  // namespace
}  // namespace crossnumber::smoke
