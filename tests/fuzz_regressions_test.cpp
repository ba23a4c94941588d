// Faults the fuzz targets found, each shown by the smallest case that has it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "machine/KeyTable.h"
#include "machine/ScreenServices.h"
#include "hosts/headless/HeadlessHost.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using testing::readText;
using testing::screenTextUtf8;

// The report begun at column 1 of the last screen row, which lies outside the text area: its
// message must still stand above its prompt, both on the screen.
TEST(FuzzRegressions, FailureReportFromColumnOneOfTheLastRowKeepsItsMessageAboveThePrompt) {
    struct Case {
        DisplayMode mode;
        int lastRow;
    };
    for (const Case c : {Case{DisplayMode::GraphicsMode, 30}, Case{DisplayMode::TextMode, 25}}) {
        HeadlessHost host;
        host.pressKeys("x");
        ScreenServices screen{host};
        screen.setDisplayMode(c.mode);
        screen.setTextPosition(c.lastRow - 1, 40);
        screen.writeText("above");
        screen.setTextPosition(c.lastRow, 1);
        EXPECT_THROW(screen.setTextPosition(0, 1), ProgramEnd);
        const int promptRow = screen.textRow();
        EXPECT_EQ(promptRow, c.lastRow - 1);
        EXPECT_EQ(readText(screen.memory(), promptRow - 1, 1, 21), "Illegal function call")
            << screenTextUtf8(screen.memory());
        EXPECT_EQ(readText(screen.memory(), promptRow, 1, 31), "Hit any key to return to system")
            << screenTextUtf8(screen.memory());
        // The text area scrolled once for each line end: what stood above the cursor moved up.
        EXPECT_EQ(readText(screen.memory(), c.lastRow - 3, 40, 5), "above") << screenTextUtf8(screen.memory());
    }
}

// A point with a coordinate that is not a number names no pixel: given directly, or made by a
// world window whose extent overflows (infinity over infinity). Converting it to a pixel was
// undefined; now the operation fails like any argument out of range, changing nothing.
TEST(FuzzRegressions, PointThatIsNotANumberFailsAndChangesNothing) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string name;
        bool hugeWorldWindow;
        std::function<void(ScreenServices&)> step;
    };
    const std::vector<Case> cases{
        {"plotPoint x", false, [](ScreenServices& s) { s.plotPoint(Point{nan, 5}, 4); }},
        {"plotPoint y", false, [](ScreenServices& s) { s.plotPoint(Point{5, -nan}); }},
        {"drawLine start", false, [](ScreenServices& s) { s.drawLine(Point{nan, 0}, Point{9, 9}, 4, LineShape::Line); }},
        {"drawLine end", false, [](ScreenServices& s) { s.drawLine(std::nullopt, Point{3, nan}, 4, LineShape::Box); }},
        {"filled box", false, [](ScreenServices& s) { s.drawLine(Point{0, 0}, Point{nan, nan}, 4, LineShape::FilledBox); }},
        {"floodFill", false, [](ScreenServices& s) { s.floodFill(Point{nan, 0}, 4); }},
        // (1e308 - -1e308) overflows: the far corner maps to infinity / infinity.
        {"world window", true, [](ScreenServices& s) { s.plotPoint(Point{1e308, 0}, 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        ScreenServices screen{host};
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
        screen.plotPoint(Point{100, 100}, 2);
        if (c.hugeWorldWindow) screen.setWorldWindow(-1e308, 0, 1e308, 1);
        const DisplayMemory before = screen.memory();
        const int failuresBefore = host.skippedFailures();
        c.step(screen);
        EXPECT_EQ(host.skippedFailures(), failuresBefore + 1);
        EXPECT_EQ(screen.memory().pixels, before.pixels);
        EXPECT_EQ(screen.currentColour(), 2);
        EXPECT_EQ(screen.currentPoint(), (PixelPoint{100, 100}));
    }
}

// A busy count near the top of its range overflowed the hosts' clocks when they turned it into
// a duration (60 microseconds a count): the headless clock ran backwards.
TEST(FuzzRegressions, HugeBusyDelayPassesTimeWithoutOverflowingTheClock) {
    for (const std::int64_t count : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() / 60 + 1,
                                     std::int64_t{1} << 50}) {
        SCOPED_TRACE(count);
        HeadlessHost host;
        ScreenServices screen{host};
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.busyDelay(count);
        EXPECT_GT(host.now(), std::chrono::hours(24 * 365)) << "a huge count lasts at least a year";
        const auto after = host.now();
        screen.busyDelay(count);
        EXPECT_GT(host.now(), after) << "and a second one as long again";
    }
}

// Text input took overlong forms as characters: C1 81 as "A", E0 82 AC as the not sign.
TEST(FuzzRegressions, TextInputDropsOverlongFormsSurrogatesAndValuesPastUnicode) {
    EXPECT_TRUE(translateTextInput("\xC1\x81").empty());
    EXPECT_TRUE(translateTextInput("\xE0\x82\xAC").empty());
    EXPECT_TRUE(translateTextInput("\xF0\x80\x81\x81").empty());
    EXPECT_TRUE(translateTextInput("\xED\xA0\x80").empty());
    EXPECT_TRUE(translateTextInput("\xF4\x90\x80\x80").empty());
    // The shortest forms still work, and decoding goes on after what was dropped.
    EXPECT_EQ(translateTextInput("\xC1\x81" "A\xC2\xAC"), (std::vector<KeyText>{"A", "\xAA"}));
}

}  // namespace
}  // namespace crossnumber
