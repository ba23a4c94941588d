// The monitor that a fullscreen window covers on a bare X server: the one that holds the
// window's middle, among the layouts of monitors a desktop may have.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/sdl/X11Window.h"

namespace crossnumber {
namespace {

// Gives the area as size, then position, so `right` below becomes "1280x1024+1920+0". Comparing
// these texts checks all four numbers at once, and a mismatch prints both areas legibly.
std::string described(const X11Area& area) {
    return std::to_string(area.width) + "x" + std::to_string(area.height) + "+" + std::to_string(area.x) + "+" +
           std::to_string(area.y);
}

// Edges are half-open: a monitor at x 0 and 1920 wide holds columns 0 to 1919, so a middle at 1920
// belongs to its right-hand neighbour.
TEST(MonitorChoice, TheMonitorHoldingTheWindowsMiddleElseTheWholeScreen) {
    struct Case {
        const char* layout;
        std::vector<X11Area> monitors;
        int x, y;  // the window's middle
        X11Area expected;
    };
    const X11Area left{0, 0, 1920, 1080};
    const X11Area right{1920, 0, 1280, 1024};
    const X11Area below{0, 1080, 1366, 768};
    // The box around all three monitors: 1920 + 1280 wide, 1080 + 768 high. It equals none of
    // them, so a fallback to the whole screen can't pass for a monitor.
    const X11Area screen{0, 0, 3200, 1848};
    // List order decides only where monitors overlap, as in the mirrored case; swapping `left` and
    // `right` must leave the choice unchanged.
    const Case cases[] = {
        {"one monitor", {left}, 960, 540, left},
        {"two side by side, on the left one", {left, right}, 100, 1000, left},
        {"two side by side, on the right one", {left, right}, 2500, 500, right},
        {"the right one listed first", {right, left}, 2500, 500, right},
        {"on the right one's first column", {left, right}, 1920, 10, right},
        {"on the left one's last column", {left, right}, 1919, 10, left},
        {"on the right one's last row", {left, right}, 2000, 1023, right},
        {"below the right one's last row, in the corner of no monitor", {left, right}, 2000, 1024, screen},
        {"stacked, on the lower one's first row", {left, below}, 10, 1080, below},
        {"stacked, on the upper one's last row", {left, below}, 10, 1079, left},
        {"off every monitor, beside the lower one", {left, right, below}, 1500, 1500, screen},
        {"mirrored: the first of two that hold it", {left, X11Area{0, 0, 1280, 1024}}, 100, 100, left},
        {"a monitor of no size is passed over", {X11Area{0, 0, 0, 0}, left}, 0, 0, left},
        {"no monitors known", {}, 500, 500, screen},
    };
    for (const Case& c : cases) {
        const X11Area chosen = monitorHolding(c.monitors, c.x, c.y, screen);
        EXPECT_EQ(described(chosen), described(c.expected)) << c.layout;
    }
}

}  // namespace
}  // namespace crossnumber
