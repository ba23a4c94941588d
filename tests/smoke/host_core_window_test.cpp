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

// The window's names as the server has them: the UTF-8 one window managers show
// (_NET_WM_NAME) and the old ASCII one (WM_NAME); empty when it has none.
struct WindowNames {
    std::string shown;
    std::string plain;
};
WindowNames windowNames(const VirtualDisplay& display, Window window) {
    Display* const connection = display.connection();
    WindowNames names;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(connection, window, XInternAtom(connection, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(connection, "UTF8_STRING", False), &type, &format, &items, &remaining,
                           &data) == Success &&
        data != nullptr) {
        names.shown.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) XFree(data);
    XTextProperty property{};
    if (XGetWMName(connection, window, &property) != 0 && property.value != nullptr) {
        names.plain.assign(reinterpret_cast<const char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return names;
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
    WindowNames names;
    // The name as it starts and ends, around the puzzle's id: the parts joined by an em dash in
    // the name shown, by a hyphen in the ASCII one.
    const auto titled = [&](const std::vector<std::string>& start, const std::vector<std::string>& end) {
        const auto joined = [](const std::vector<std::string>& parts, const std::string& separator) {
            std::string text;
            for (const std::string& part : parts) text += separator + part;
            return text;
        };
        const auto fits = [&](const std::string& name, const std::string& separator) {
            const std::string head = title + joined(start, separator);
            const std::string tail = joined(end, separator);
            return name.starts_with(head) && name.ends_with(tail) && name.size() >= head.size() + tail.size();
        };
        return eventually(
            [&] {
                names = windowNames(display, *window);
                return fits(names.shown, " \u2014 ") && fits(names.plain, " - ");
            },
            patience);
    };
    const auto named = [&] { return "the window is named \"" + names.shown + "\" (\"" + names.plain + "\")"; };
    EXPECT_TRUE(titled({"press any key to start"}, {})) << "the title screen: " << named();
    ASSERT_TRUE(display.pressKeys(*window, {"space"}));
    ASSERT_TRUE(waitForBoard(display, *window));
    EXPECT_TRUE(titled({"puzzle "}, {})) << "the board: " << named();
    EXPECT_EQ(names.shown.find("press any key"), std::string::npos) << names.shown;
    ASSERT_TRUE(display.pressKeys(*window, {"q"}));
    EXPECT_TRUE(titled({"puzzle "}, {"press any key to end the game"})) << "the closing screen: " << named();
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
