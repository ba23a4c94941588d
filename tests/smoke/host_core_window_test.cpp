// The window on the host core: its title says what the program waits for, and on a bare server
// (no window manager) leaving fullscreen puts the window back where it was.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

#include <X11/Xutil.h>

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

// The window's name as the server has it (WM_NAME); empty when it has none.
std::string windowName(const VirtualDisplay& display, Window window) {
    XTextProperty property{};
    std::string name;
    if (XGetWMName(display.connection(), window, &property) != 0 && property.value != nullptr) {
        name.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return name;
}

struct Place {
    int x = 0;
    int y = 0;
    friend bool operator==(const Place&, const Place&) = default;
};
std::ostream& operator<<(std::ostream& out, const Place& p) { return out << "(" << p.x << ", " << p.y << ")"; }

// Where the window's inside is on the screen.
std::optional<Place> windowPlace(const VirtualDisplay& display, Window window) {
    Display* const connection = display.connection();
    int x = 0;
    int y = 0;
    Window child = 0;
    if (XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &x, &y, &child) == 0) {
        return std::nullopt;
    }
    return Place{x, y};
}

TEST(WindowTitle, SaysThatAnyKeyStartsAndThatAnyKeyEndsTheGame) {
    VirtualDisplay display;
    std::optional<ChildProcess> process;
    std::optional<Window> window;
    ASSERT_NO_FATAL_FAILURE(startProgramOn(display, {"--scale", "1"}, process, window));
    std::string name;
    // The name as it ends, after the program's name and the puzzle's id.
    const auto titled = [&](const std::string& start, const std::string& end) {
        return eventually(
            [&] {
                name = windowName(display, *window);
                return name.starts_with(start) && name.ends_with(end) && name.size() >= start.size() + end.size();
            },
            patience);
    };
    EXPECT_TRUE(titled(title + " - press any key to start", "")) << "the title screen's window is named \"" << name << "\"";
    ASSERT_TRUE(display.pressKeys(*window, {"space"}));
    ASSERT_TRUE(waitForBoard(display, *window));
    EXPECT_TRUE(titled(title + " - puzzle ", "")) << "the board's window is named \"" << name << "\"";
    EXPECT_EQ(name.find("press any key"), std::string::npos) << name;
    ASSERT_TRUE(display.pressKeys(*window, {"q"}));
    EXPECT_TRUE(titled(title + " - puzzle ", " - press any key to end the game"))
        << "the closing screen's window is named \"" << name << "\"";
    // The window may go with the key's press, before its release.
    display.sendKey(*window, "space");
    EXPECT_EQ(process->wait(patience), 0);
}

// Without a window manager nobody else moves the window back: four round trips, each back to
// where the window was.
TEST(BareFullscreen, LeavingPutsTheWindowBackWhereItWas) {
    DisplayOptions options;
    options.screen = {1366, 768};
    VirtualDisplay display(options);
    std::optional<ChildProcess> process;
    std::optional<Window> window;
    ASSERT_NO_FATAL_FAILURE(startProgramOn(display, {"--scale", "1"}, process, window));
    const Size windowed{640, 480};
    ASSERT_TRUE(eventually([&] { return display.windowSize(*window) == windowed; }, patience));
    std::optional<Place> before;
    ASSERT_TRUE(eventually(
        [&] {
            before = windowPlace(display, *window);
            return before && !(*before == Place{0, 0});
        },
        patience))
        << "the window opened at the screen's corner, where a fault would put it too";
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE("round trip " + std::to_string(round));
        ASSERT_TRUE(display.pressKeys(*window, {"F11"}));
        EXPECT_TRUE(eventually([&] { return display.windowSize(*window) == options.screen; }, patience))
            << "fullscreen: the window is " << display.windowSize(*window).value_or(Size{});
        ASSERT_TRUE(display.pressKeys(*window, {"F11"}));
        std::optional<Place> after;
        EXPECT_TRUE(eventually(
            [&] {
                after = windowPlace(display, *window);
                return display.windowSize(*window) == windowed && after == before;
            },
            patience))
            << "back from fullscreen the window is " << display.windowSize(*window).value_or(Size{}) << " at "
            << after.value_or(Place{}) << ", not at " << *before;
    }
}

}  // namespace
}  // namespace crossnumber::smoke
