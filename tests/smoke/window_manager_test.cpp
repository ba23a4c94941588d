// The window as a desktop treats it: resized to odd sizes, made fullscreen and back, minimised
// and restored, and its keyboard focus taken away while a key is held. A window manager
// (openbox) runs on the private X server, since bare Xvfb does none of this; keys are typed
// as the keyboard types them, into the focused window.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Letterbox.h"
#include "game/BoardCursor.h"
#include "screens/BoardScreen.h"
#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

// Large enough for a window at three times the picture's size, frame and all.
constexpr Size largeScreen{2048, 1536};
constexpr Size minimumWindow{640, 480};

// The board's text cell of an open cell, as the board places it.
Rect textCellOf(GridPosition cell) { return smoke::cell(gridCellTextRow(cell.row), gridCellTextColumn(cell.column)); }

std::string describe(GridPosition cell) {
    return "(" + std::to_string(gridCellTextRow(cell.row)) + ", " + std::to_string(gridCellTextColumn(cell.column)) + ")";
}

// Every underline lies in here: under the open cells of text rows 7 to 15, columns 7 to 23.
constexpr Rect underlines{48, 114, 145, 129};

// The open cell whose yellow underline shows whole, if exactly one does: nine pixels on the
// second pixel line under its text cell, from its left edge to one past its right.
std::optional<GridPosition> cursorIn(const Picture& picture) {
    std::optional<GridPosition> found;
    for (const GridPosition cell : openCells) {
        const Rect text = textCellOf(cell);
        int yellows = 0;
        for (int x = text.x; x <= text.x + 8; ++x) yellows += picture.at(x, text.y + 16 + 2) == yellow;
        if (yellows == 9) {
            if (found) return std::nullopt;
            found = cell;
        }
    }
    return found;
}

GridPosition below(GridPosition cell) { return cellAfterMove(cell, CursorDirection::Down); }

// Points of the title screen: its white double frame and the blue band between.
struct TitlePoint {
    int x;
    int y;
    Colour colour;
};
const std::vector<TitlePoint> titlePoints{{0, 240, white},   {639, 240, white}, {320, 463, white}, {12, 240, white},
                                          {628, 240, white}, {6, 240, blue},    {633, 240, blue},  {320, 6, blue}};

// Empty when the window shows the title screen's frame at one of its centred placements.
std::string titleDifference(const Picture& window) {
    std::string first;
    for (const Placement& placement : centredPlacements({window.width, window.height})) {
        std::ostringstream out;
        for (const TitlePoint& point : titlePoints) {
            const int x = windowX(placement, point.x);
            const int y = windowY(placement, point.y);
            if (x < 0 || y < 0 || x >= window.width || y >= window.height) {
                out << "(" << point.x << ", " << point.y << ") outside the window; ";
            } else if (window.at(x, y) != point.colour) {
                out << "(" << point.x << ", " << point.y << ") is " << window.at(x, y) << " not " << point.colour << "; ";
            }
        }
        if (out.str().empty()) return {};
        if (first.empty()) {
            std::ostringstream described;
            described << "title at " << placement << ": " << out.str();
            first = described.str();
        }
    }
    return first;
}

// Whether the board's light-grey field shows where the title screen has none.
bool boardShown(const Picture& window) {
    for (const Placement& placement : centredPlacements({window.width, window.height})) {
        const int x = windowX(placement, 600);
        const int y = windowY(placement, 300);
        if (x >= 0 && y >= 0 && x < window.width && y < window.height && window.at(x, y) == lightGrey) return true;
    }
    return false;
}

// Whether the window, at scale 1, shows the board drawn whole: its field, and the cursor under
// the first open cell, which the board draws last. A frame can go out while the board is drawn.
std::string boardDrawnDifference(const Picture& window) {
    if (!boardShown(window)) return "no board";
    if (window.width != wholePicture.width || window.height != wholePicture.height) return "not at scale 1";
    return cursorIn(window) == firstCursorCell ? "" : "no cursor under the first open cell";
}

// The program on a private X server with a window manager, on a screen of the given size.
class WindowManagerTest : public ::testing::Test {
protected:
    explicit WindowManagerTest(const Size& screen = largeScreen) : screen_(screen), display_(DisplayOptions{screen, true}) {}

    void TearDown() override { keepLastPictureOfAFailure(display_, window_, "smoke-wm-"); }

    // Starts the program, by default at scale 1, and gives its window the keyboard.
    void startProgram(const std::vector<std::string>& options = {"--scale", "1", "--integer-scaling"}) {
        ASSERT_NO_FATAL_FAILURE(startProgramOn(display_, options, process_, window_));
        ASSERT_TRUE(eventually([&] { return display_.viewable(*window_); }, patience))
            << "the window was not shown; stderr: " << process_->standardError();
        ASSERT_TRUE(display_.focus(*window_, patience)) << "the window did not get the keyboard focus";
    }

    [[nodiscard]] Size windowSize() const { return display_.windowSize(*window_).value_or(Size{}); }

    [[nodiscard]] std::optional<Picture> windowPicture() const { return wholeWindow(display_, *window_); }

    [[nodiscard]] std::string waitForWindow(const std::function<std::string(const Picture&)>& difference) const {
        return waitForWindowDifference(display_, *window_, difference);
    }
    // The program went round its loop since the keys sent before: the title's prompt or the
    // closing screen's cursor blinked twice.
    [[nodiscard]] bool keysTaken() const { return waitForChanges(display_, *window_, 2); }

    void expectBoard() const {
        EXPECT_EQ(waitForWindow([&](const Picture& p) { return letterboxDifference(p, board_); }), "")
            << "window " << windowSize();
    }
    void expectTitle() const {
        EXPECT_EQ(waitForWindow(titleDifference), "") << "window " << windowSize();
    }
    void expectClosingScreen() const {
        EXPECT_EQ(waitForWindow(closingScreenLetterboxDifference), "") << "window " << windowSize();
    }

    // Leaves the title screen and keeps the board's picture, at scale 1, for the checks after.
    void startBoard() {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_EQ(waitForWindow(titleDifference), "") << "no title screen";
        ASSERT_TRUE(display_.typeKeys({"Escape"}));
        ASSERT_EQ(waitForWindow(boardDrawnDifference), "");
        ASSERT_EQ(windowSize(), minimumWindow);
        const auto board = display_.capture(*window_, wholePicture);
        ASSERT_TRUE(board);
        board_ = *board;
        // The board: its light-grey field from pixel row 59, the cursor under (7, 11).
        EXPECT_EQ(board_.at(320, 59), lightGrey);
        EXPECT_EQ(board_.at(320, 58), black);
        EXPECT_EQ(cursorIn(board_), firstCursorCell);
    }

    void quitToClosingScreen() {
        ASSERT_TRUE(display_.typeKeys({"q"}));
        ASSERT_EQ(waitForWindow(closingScreenLetterboxDifference), "") << "no closing screen after \"q\"";
    }

    // Asks for the window at the top left with this inside size; the size the window has once
    // it is `expected` (the size asked for unless given), or when the wait is up.
    Size resize(const Size& size, std::optional<Size> expected = std::nullopt) {
        display_.moveResizeWindow(*window_, 0, 0, size);
        (void)eventually([&] { return windowSize() == expected.value_or(size); }, patience);
        return windowSize();
    }

    [[nodiscard]] bool fullscreen() const { return display_.hasWindowState(*window_, "_NET_WM_STATE_FULLSCREEN"); }

    [[nodiscard]] std::optional<GridPosition> cursor() const {
        const auto picture = display_.capture(*window_, underlines);
        return picture ? cursorIn(*picture) : std::nullopt;
    }

    void expectExitStatus(int status) {
        const auto exited = process_->wait(patience);
        ASSERT_TRUE(exited) << "the program did not end";
        EXPECT_EQ(*exited, status) << "stderr: " << process_->standardError();
    }

    // Waits until the cursor has stood on one cell for `quiet`: the moves on their way are taken.
    [[nodiscard]] std::optional<GridPosition> stillCursor(Milliseconds quiet) const {
        std::optional<GridPosition> last = cursor();
        auto since = SteadyClock::now();
        (void)eventually(
            [&] {
                const auto now = cursor();
                if (now != last) {
                    last = now;
                    since = SteadyClock::now();
                }
                return SteadyClock::now() - since >= quiet;
            },
            patience);
        return last;
    }

    Size screen_;
    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;
    Picture board_;  // the board at scale 1
};

// ------------------------------------------------------------------ resizing

TEST_F(WindowManagerTest, BoardStaysWholeAndCentredThroughOddSizesAndBack) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    // Scale 1 with odd bars, a wide window still at scale 1, scale 2 and scale 3 with bars of
    // one and two pixels, and the minimum between them.
    for (const Size size : {Size{701, 533}, Size{1283, 611}, Size{640, 480}, Size{1300, 1000}, Size{1923, 1447},
                            Size{640, 480}}) {
        SCOPED_TRACE(::testing::Message() << "window " << size);
        ASSERT_EQ(resize(size), size);
        expectBoard();
    }
}

TEST_F(WindowManagerTest, WindowIsHeldAtItsMinimumSize) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_EQ(resize({1283, 611}), (Size{1283, 611}));
    expectBoard();
    // The window manager keeps each side at least at the minimum the window asks for.
    for (const auto& [asked, held] : std::vector<std::pair<Size, Size>>{
             {{500, 400}, {640, 480}}, {{1000, 300}, {1000, 480}}, {{639, 479}, {640, 480}}, {{300, 700}, {640, 700}}}) {
        SCOPED_TRACE(::testing::Message() << "asked for " << asked);
        EXPECT_EQ(resize(asked, held), held);
        expectBoard();
    }
}

// Without --integer-scaling a window that whole factors would leave much empty is filled:
// 1366 x 768 shows the picture 1024 x 768 at x = 171, sharp bilinear, so that the inside of
// each single-coloured area keeps its colour exactly.
TEST_F(WindowManagerTest, WindowIsFilledSmoothlyWhereWholeFactorsLeaveMuchEmpty) {
    ASSERT_NO_FATAL_FAILURE(startProgram({"--scale", "1"}));
    ASSERT_EQ(waitForWindow(titleDifference), "") << "no title screen";
    ASSERT_TRUE(display_.typeKeys({"Escape"}));
    ASSERT_EQ(waitForWindow(boardDrawnDifference), "");
    const auto board = display_.capture(*window_, wholePicture);
    ASSERT_TRUE(board);
    ASSERT_EQ(resize({1366, 768}), (Size{1366, 768}));
    const auto fitted = [&](const Picture& window) -> std::string {
        for (int y = 0; y < 768; y += 7) {
            for (const int x : {0, 170, 1195, 1365}) {
                if (window.at(x, y) != black) return "the bars are not black at " + std::to_string(x) + "," + std::to_string(y);
            }
        }
        for (int y = 1; y < 479; y += 3) {
            for (int x = 1; x < 639; x += 3) {
                const Colour colour = board->at(x, y);
                bool uniform = true;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) uniform = uniform && board->at(x + dx, y + dy) == colour;
                }
                const int windowX = 171 + (16 * x + 8) / 10;
                const int windowY = (16 * y + 8) / 10;
                if (uniform && window.at(windowX, windowY) != colour) {
                    return "picture pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
                }
            }
        }
        return "";
    };
    EXPECT_EQ(waitForWindow(fitted), "");
}

TEST_F(WindowManagerTest, ClosingScreenFillsThePictureAtEverySize) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
    for (const Size size : {Size{701, 533}, Size{1283, 611}, Size{1300, 1000}, Size{1923, 1447}, Size{640, 480}}) {
        SCOPED_TRACE(::testing::Message() << "window " << size);
        ASSERT_EQ(resize(size), size);
        expectClosingScreen();
    }
    EXPECT_TRUE(process_->running()) << "resizing ended the closing screen";
}

TEST_F(WindowManagerTest, CoveredPartIsDrawnAgainWhenUncovered) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_EQ(resize({701, 533}), (Size{701, 533}));
    expectBoard();
    {
        // Over the grid and the bar at the left; the server keeps nothing of what it hides.
        const OtherClientWindow cover(display_, "a cover", {0, 100, 300, 200});
        // Shown on top: the cover reads back its own white.
        ASSERT_TRUE(eventually(
            [&] {
                const auto shown = display_.viewable(cover.id()) ? display_.capture(cover.id(), {0, 0, 300, 200})
                                                                 : std::nullopt;
                return shown && shown->onlyOf({white});
            },
            patience))
            << "the cover was not shown";
    }
    expectBoard();
}

// ------------------------------------------------------------------ fullscreen

class FullscreenKeyTest : public WindowManagerTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The key switches to fullscreen, then back to the window of `windowed` size.
    void toggleTwice(const Size& windowed, const std::function<void()>& expectPicture) {
        ASSERT_TRUE(display_.typeKeys({GetParam()}));
        ASSERT_TRUE(eventually([&] { return fullscreen() && windowSize() == screen_; }, patience))
            << "not fullscreen; window " << windowSize();
        expectPicture();
        ASSERT_TRUE(display_.typeKeys({GetParam()}));
        ASSERT_TRUE(eventually([&] { return !fullscreen() && windowSize() == windowed; }, patience))
            << "the window came back at " << windowSize() << " instead of " << windowed;
        expectPicture();
    }
};

// The key belongs to the window: the title screen, which any key of the program's leaves,
// stays; the board does not change; the closing screen, which any key ends, stays.
TEST_P(FullscreenKeyTest, SwitchesFullscreenAndBackWithoutReachingTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_EQ(waitForWindow(titleDifference), "") << "no title screen";
    ASSERT_NO_FATAL_FAILURE(toggleTwice(minimumWindow, [&] { expectTitle(); }));
    // The title reads a key between the blinks of its prompt; a key that reached it would have left it.
    ASSERT_TRUE(keysTaken()) << "the title's prompt does not blink";
    const auto title = windowPicture();
    ASSERT_TRUE(title);
    EXPECT_EQ(titleDifference(*title), "");
    EXPECT_FALSE(boardShown(*title)) << "the key left the title screen";

    ASSERT_TRUE(display_.typeKeys({"Escape"}));
    ASSERT_EQ(waitForWindow(boardDrawnDifference), "");
    const auto board = display_.capture(*window_, wholePicture);
    ASSERT_TRUE(board);
    board_ = *board;
    const Size windowed{701, 533};
    ASSERT_EQ(resize(windowed), windowed);
    expectBoard();
    ASSERT_NO_FATAL_FAILURE(toggleTwice(windowed, [&] { expectBoard(); }));

    ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
    ASSERT_NO_FATAL_FAILURE(toggleTwice(windowed, [&] { expectClosingScreen(); }));
    EXPECT_TRUE(keysTaken()) << "the closing screen's cursor does not blink";
    EXPECT_TRUE(process_->running()) << "the key ended the closing screen";
    // The press ends the program, so xdotool may find no window for the release.
    (void)display_.typeKeys({"space"});
    expectExitStatus(0);
}

INSTANTIATE_TEST_SUITE_P(Keys, FullscreenKeyTest, ::testing::Values("F11", "alt+Return"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param == "F11" ? std::string("F11") : std::string("AltEnter");
                         });

TEST_F(WindowManagerTest, StartedFullscreenLeavesForTheWindowOfItsScale) {
    ASSERT_NO_FATAL_FAILURE(startProgram({"--scale", "2", "--fullscreen"}));
    ASSERT_TRUE(eventually([&] { return fullscreen() && windowSize() == screen_; }, patience))
        << "not fullscreen; window " << windowSize();
    expectTitle();
    ASSERT_TRUE(display_.typeKeys({"F11"}));
    ASSERT_TRUE(eventually([&] { return !fullscreen() && windowSize() == Size{1280, 960}; }, patience))
        << "the window came back at " << windowSize();
    expectTitle();
}

// ------------------------------------------------------------------ focus

TEST_F(WindowManagerTest, HeldKeyStopsWhenTheFocusGoesAndKeysWorkWhenItComesBack) {
    // Made first: a new window takes the focus.
    const OtherClientWindow other(display_, "another client", {1700, 20, 200, 100});
    ASSERT_NO_FATAL_FAILURE(startBoard());

    // Held, the arrow repeats as the server repeats it, and the cursor runs along the board.
    ASSERT_TRUE(display_.keyDown("Right"));
    int moves = 0;
    std::optional<GridPosition> seen = cursor();
    const auto counted = [&](int& count) {
        const auto now = cursor();
        if (now && now != seen) {
            ++count;
            seen = now;
        }
    };
    ASSERT_TRUE(eventually([&] { counted(moves); return moves >= 4; }, patience)) << "the held key did not repeat";

    ASSERT_TRUE(display_.focus(other.id(), patience)) << "the other window did not get the focus";
    // Once the moves on their way when the focus went are taken, none follows.
    const auto stopped = stillCursor(400ms);
    ASSERT_TRUE(stopped) << "no cursor on the board";
    seen = stopped;
    int movesAfterFocusLoss = 0;
    const auto stillDeadline = SteadyClock::now() + 1500ms;
    (void)eventually([&] { counted(movesAfterFocusLoss); return SteadyClock::now() >= stillDeadline; }, patience);
    EXPECT_EQ(movesAfterFocusLoss, 0) << "the key went on repeating without the focus";
    ASSERT_TRUE(display_.keyUp("Right"));

    // Back: nothing held over, nothing replayed, and keys work as before. A move replayed or
    // held over would take Down from another cell than where the cursor stopped.
    ASSERT_TRUE(display_.focus(*window_, patience)) << "the program's window did not get the focus back";
    ASSERT_TRUE(display_.typeKeys({"Down"}));
    const GridPosition expected = below(*stopped);
    EXPECT_TRUE(eventually([&] { return cursor() == expected; }, patience))
        << "Down from " << describe(*stopped) << " did not move the cursor to " << describe(expected);
    ASSERT_TRUE(display_.typeKeys({"7"}));
    const Rect digit = textCellOf(expected);
    EXPECT_TRUE(eventually(
        [&] {
            const auto picture = display_.capture(*window_, digit);
            return picture && picture->count(lightGreen) > 0;
        },
        patience))
        << "the 7 did not appear in " << describe(expected);
    ASSERT_TRUE(display_.typeKeys({"Down"}));
    const GridPosition next = below(expected);
    EXPECT_TRUE(eventually([&] { return cursor() == next; }, patience)) << "a key went on after its release";
}

// With the server's NumLock on, the board switches the program's NumLock off: keypad 2 is Down.
// A switch to another window and back keeps it so; NumLock switched off while away carries
// over, and keypad 2 then types "2". xdotool sends the keypad key by its keysym without touching
// the server's NumLock (see the keypad test).
TEST_F(WindowManagerTest, NumLockStaysAsTheBoardSetItAcrossFocusChanges) {
    const OtherClientWindow other(display_, "another client", {1700, 20, 200, 100});
    const auto numlockx = [&](const char* state) {
        const auto result = runCommand({"numlockx", state}, display_.environment(), patience);
        return result && result->status == 0;
    };
    ASSERT_TRUE(numlockx("on")) << "numlockx failed (install the numlockx package)";
    ASSERT_NO_FATAL_FAILURE(startBoard());
    // Focus events come before the keys typed after them, so each key meets the locks as the
    // focus change left them.
    const auto keypadDownMoves = [&](const GridPosition& from) {
        const GridPosition expected = below(from);
        EXPECT_TRUE(display_.typeKeys({"KP_Down"}));
        return eventually([&] { return cursor() == expected; }, patience);
    };
    const GridPosition start = cursorIn(board_).value_or(GridPosition{});
    ASSERT_TRUE(keypadDownMoves(start)) << "keypad 2 is not Down on the board";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("focus round trip " + std::to_string(round + 1));
        const auto before = cursor();
        ASSERT_TRUE(before);
        ASSERT_TRUE(display_.focus(other.id(), patience)) << "the other window did not get the focus";
        ASSERT_TRUE(display_.focus(*window_, patience)) << "the program's window did not get the focus back";
        EXPECT_TRUE(keypadDownMoves(*before)) << "keypad 2 no longer Down after the focus came back";
        EXPECT_EQ(display_.capture(*window_, textCellOf(*before))->count(lightGreen), 0)
            << "keypad 2 typed a digit";
    }

    // NumLock switched off in the other window: the change carries over, and keypad 2 is "2".
    const auto here = cursor();
    ASSERT_TRUE(here);
    ASSERT_TRUE(display_.focus(other.id(), patience));
    ASSERT_TRUE(numlockx("off"));
    ASSERT_TRUE(display_.focus(*window_, patience));
    ASSERT_TRUE(display_.typeKeys({"KP_Down"}));
    const Rect digit = textCellOf(*here);
    EXPECT_TRUE(eventually(
        [&] {
            const auto picture = display_.capture(*window_, digit);
            return picture && picture->count(lightGreen) > 0;
        },
        patience))
        << "keypad 2 did not type \"2\" after NumLock was switched off elsewhere";
}

// ------------------------------------------------------------------ minimising

enum class Screen { Title, Board, Closing };
void PrintTo(Screen screen, std::ostream* out) {
    *out << (screen == Screen::Title ? "the title screen" : screen == Screen::Board ? "the board" : "the closing screen");
}

class MinimiseTest : public WindowManagerTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(MinimiseTest, NothingSpinsWhileMinimisedAndTheRestoredPictureIsRight) {
    const Screen screenShown = GetParam();
    if (screenShown == Screen::Title) {
        ASSERT_NO_FATAL_FAILURE(startProgram());
        ASSERT_EQ(waitForWindow(titleDifference), "") << "no title screen";
    } else {
        ASSERT_NO_FATAL_FAILURE(startBoard());
        if (screenShown == Screen::Closing) {
            ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
        }
    }
    ASSERT_EQ(resize({701, 533}), (Size{701, 533}));

    display_.iconify(*window_);
    ASSERT_TRUE(eventually(
        [&] { return !display_.viewable(*window_) && display_.hasWindowState(*window_, "_NET_WM_STATE_HIDDEN"); }, patience))
        << "the window was not minimised";
    // Measured over two seconds: a length of time to measure, not a wait for something.
    const auto before = process_->processorTime();
    std::this_thread::sleep_for(2s);
    const auto after = process_->processorTime();
    ASSERT_TRUE(before && after);
    // A loop that spins takes the whole core; one that waits, next to nothing.
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(*after - *before);
    EXPECT_LT(used.count(), 400) << "the program used " << used.count() << " ms of processor time in 2 s minimised";
    EXPECT_TRUE(process_->running());

    display_.activate(*window_);
    ASSERT_TRUE(eventually([&] { return display_.viewable(*window_); }, patience)) << "the window was not restored";
    EXPECT_EQ(windowSize(), (Size{701, 533}));
    switch (screenShown) {
        case Screen::Title: expectTitle(); break;
        case Screen::Board: expectBoard(); break;
        case Screen::Closing: expectClosingScreen(); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MinimiseTest, ::testing::Values(Screen::Title, Screen::Board, Screen::Closing),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             switch (info.param) {
                                 case Screen::Title: return std::string("TitleScreen");
                                 case Screen::Board: return std::string("Board");
                                 case Screen::Closing: return std::string("ClosingScreen");
                             }
                             return std::string("Unknown");
                         });

// ------------------------------------------------------------------ pointing

// A window and how it shows the picture: the middle of picture pixel (x, y) lies at window point
// (left + (x + 0.5) * scale, top + (y + 0.5) * scale).
struct PointingCase {
    std::string name;
    Size screen;
    std::vector<std::string> options;
    Size window;
    double scale = 1.0;
    int left = 0;
    int top = 0;
};
void PrintTo(const PointingCase& c, std::ostream* out) { *out << c.name; }

// Near a colour in a picture scaled smoothly, where a thin line blends with the black around it.
bool yellowish(const Colour& c) { return c.red >= 128 && c.green >= 128 && c.blue * 2 < c.red; }
bool lightGreenish(const Colour& c) { return c.green >= 128 && c.red * 2 < c.green && c.blue * 2 < c.green; }
bool lightCyanish(const Colour& c) { return c.green >= 128 && c.blue >= 128 && c.red * 2 < c.green; }

class PointingTest : public WindowManagerTest, public ::testing::WithParamInterface<PointingCase> {
protected:
    PointingTest() : WindowManagerTest(GetParam().screen) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startProgram(GetParam().options));
        ASSERT_TRUE(eventually([&] { return windowSize() == GetParam().window; }, patience)) << "window " << windowSize();
    }

    [[nodiscard]] static int windowX(int x) { return GetParam().left + static_cast<int>((x + 0.5) * GetParam().scale); }
    [[nodiscard]] static int windowY(int y) { return GetParam().top + static_cast<int>((y + 0.5) * GetParam().scale); }
    [[nodiscard]] static Colour at(const Picture& window, int x, int y) { return window.at(windowX(x), windowY(y)); }
    // Whether any window pixel of the picture's rectangle passes the test.
    [[nodiscard]] static bool anyIn(const Picture& window, const Rect& rect, bool (*test)(const Colour&)) {
        for (int y = windowY(rect.y); y <= windowY(rect.y + rect.height - 1); ++y) {
            for (int x = windowX(rect.x); x <= windowX(rect.x + rect.width - 1); ++x) {
                if (test(window.at(x, y))) return true;
            }
        }
        return false;
    }
    // The window's pixels over a rectangle of the picture.
    [[nodiscard]] static std::vector<Colour> pixelsIn(const Picture& window, const Rect& rect) {
        std::vector<Colour> pixels;
        for (int y = windowY(rect.y); y <= windowY(rect.y + rect.height - 1); ++y) {
            for (int x = windowX(rect.x); x <= windowX(rect.x + rect.width - 1); ++x) pixels.push_back(window.at(x, y));
        }
        return pixels;
    }
    // The open cell whose yellow underline shows, if exactly one does.
    [[nodiscard]] static std::optional<GridPosition> cursorShown(const Picture& window) {
        std::optional<GridPosition> found;
        for (const GridPosition cell : openCells) {
            const Rect text = textCellOf(cell);
            if (!yellowish(at(window, text.x + 4, text.y + 16 + 2))) continue;
            if (found) return std::nullopt;
            found = cell;
        }
        return found;
    }
    // Waits until the window passes the test; whether it did.
    [[nodiscard]] bool waitFor(const std::function<bool(const Picture&)>& test) const {
        return eventually([&] {
            const auto picture = windowPicture();
            return picture && test(*picture);
        }, patience);
    }
    [[nodiscard]] bool clickAt(int x, int y) const { return display_.click(*window_, windowX(x), windowY(y)); }
};

// A click on the title starts the game; a click on each open cell puts the marker under it and
// a digit typed then lands there; a click on a given cell or a total changes nothing; a click
// closes the Solution view; a click ends the closing screen.
TEST_P(PointingTest, ClicksPlayTheGameWhereverThePictureIsShown) {
    ASSERT_TRUE(waitFor([](const Picture& p) { return at(p, 6, 240) == blue && at(p, 320, 6) == blue; })) << "no title";
    ASSERT_TRUE(clickAt(320, 240));
    ASSERT_TRUE(waitFor([](const Picture& p) { return at(p, 600, 300) == lightGrey; })) << "the click did not start the game";
    ASSERT_TRUE(waitFor([](const Picture& p) { return cursorShown(p) == firstCursorCell; })) << "no cursor at the start";

    for (const GridPosition cell : openCells) {
        SCOPED_TRACE("cell " + describe(cell));
        const Rect text = textCellOf(cell);
        ASSERT_TRUE(clickAt(text.x + 4, text.y + 8));
        ASSERT_TRUE(waitFor([&](const Picture& p) { return cursorShown(p) == cell; })) << "the marker is not under the cell";
        ASSERT_TRUE(display_.typeKeys({"5"}));
        ASSERT_TRUE(waitFor([&](const Picture& p) { return anyIn(p, text, lightGreenish); }))
            << "the digit did not land in the cell";
    }
    // The cursor stands on the last open cell now; clicks beside the open cells leave it there.
    const GridPosition last = openCells.back();
    const auto withFive = windowPicture();
    ASSERT_TRUE(withFive);
    const auto lastCell = [&](const Picture& p) { return pixelsIn(p, textCellOf(last)); };
    for (const auto& [x, y] : {std::pair{52, 104}, std::pair{84, 136}, std::pair{236, 104}, std::pair{84, 264}, std::pair{400, 300}}) {
        ASSERT_TRUE(clickAt(x, y));
    }
    // The 7 goes where the cursor is once the clicks before it are taken, and replaces the 5.
    ASSERT_TRUE(display_.typeKeys({"7"}));
    ASSERT_TRUE(waitFor([&](const Picture& p) { return lastCell(p) != lastCell(*withFive); }))
        << "the 7 did not replace the 5 in " << describe(last);
    const auto after = windowPicture();
    ASSERT_TRUE(after);
    EXPECT_EQ(cursorShown(*after), last) << "a click beside the open cells moved the cursor";

    ASSERT_TRUE(display_.typeKeys({"slash"}));
    ASSERT_TRUE(waitFor([](const Picture& p) { return anyIn(p, smoke::cell(6, 38), lightCyanish); })) << "no Solution view";
    ASSERT_TRUE(clickAt(84, 104));  // on an open cell: the click only closes the view
    ASSERT_TRUE(waitFor([](const Picture& p) { return !anyIn(p, smoke::cell(6, 38), lightCyanish); }))
        << "the click did not close the Solution view";
    const auto closed = windowPicture();
    ASSERT_TRUE(closed);
    EXPECT_EQ(cursorShown(*closed), last);

    ASSERT_TRUE(display_.typeKeys({"q"}));
    ASSERT_TRUE(waitFor([](const Picture& p) { return reddish(at(p, 320, 4)) || greenish(at(p, 320, 4)); }))
        << "no closing screen";
    ASSERT_TRUE(keysTaken()) << "the closing screen's cursor does not blink";
    ASSERT_TRUE(process_->running()) << "the closing screen ended by itself";
    (void)clickAt(320, 240);  // the click ends the program, perhaps before xdotool is done
    const auto exited = process_->wait(patience);
    ASSERT_TRUE(exited) << "the click did not end the closing screen";
    EXPECT_EQ(*exited, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PointingTest,
    ::testing::Values(PointingCase{"Scale1", {1280, 1024}, {"--scale", "1", "--integer-scaling"}, {640, 480}},
                      PointingCase{"Scale2", {2048, 1536}, {"--scale", "2", "--integer-scaling"}, {1280, 960}, 2.0},
                      // 1366 x 768 shows the picture 1024 x 768 at x = 171, smoothly.
                      PointingCase{"FittedFullscreen", {1366, 768}, {"--scale", "1", "--fullscreen"}, {1366, 768}, 1.6, 171}),
    [](const ::testing::TestParamInfo<PointingCase>& info) { return info.param.name; });

// Escape leaves fullscreen and is not the program's: the closing screen, which any key ends, stays.
TEST_F(WindowManagerTest, EscapeLeavesFullscreenWithoutReachingTheProgram) {
    ASSERT_NO_FATAL_FAILURE(startBoard());
    ASSERT_NO_FATAL_FAILURE(quitToClosingScreen());
    ASSERT_TRUE(display_.typeKeys({"F11"}));
    ASSERT_TRUE(eventually([&] { return fullscreen() && windowSize() == screen_; }, patience)) << "not fullscreen";
    ASSERT_TRUE(display_.typeKeys({"Escape"}));
    ASSERT_TRUE(eventually([&] { return !fullscreen() && windowSize() == minimumWindow; }, patience))
        << "Escape did not leave fullscreen; window " << windowSize();
    EXPECT_TRUE(keysTaken()) << "the closing screen's cursor does not blink";
    EXPECT_TRUE(process_->running()) << "Escape reached the closing screen";
    expectClosingScreen();
    // In the window Escape is a key like any other.
    (void)display_.typeKeys({"Escape"});
    expectExitStatus(0);
}

}  // namespace
}  // namespace crossnumber::smoke
