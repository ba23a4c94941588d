// The title screen: frames, ring, logo, captions, and the prompt loop's timing in busy counts.

#include <gtest/gtest.h>

#include <chrono>

#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyCodes.h"
#include "screens/TitleScreen.h"
#include "support/BoardText.h"
#include "support/HeadlessRun.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

namespace crossnumber {
namespace {

using std::chrono::milliseconds;
using testing::readTextUtf8;

// One prompt cycle: 1600 busy counts shown, 6000 hidden.
constexpr auto cycle = HeadlessHost::busyCountDuration * (1600 + 6000);

// The title screen as it stands when the prompt loop first reads a key.
class TitleScreenPicture : public ::testing::Test {
protected:
    void SetUp() override {
        host.setIdlePollsBeforeStop(0);
        try {
            showTitleScreen(screen, keyboard);
        } catch (const HeadlessStop&) {
        }
    }
    void TearDown() override {
        if (HasFailure()) testing::saveScreenOnFailure(screen.memory());
    }
    [[nodiscard]] int pixel(int x, int y) const { return screen.memory().pixel(x, y); }

    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
};

TEST_F(TitleScreenPicture, FramesHaveTheirCutCornersAndTheRingIsBlue) {
    // Outer frame (0, 0)-(639, 463), corners cut by 8-pixel diagonals.
    for (const PixelPoint p : {PixelPoint{8, 0}, PixelPoint{631, 0}, PixelPoint{639, 8}, PixelPoint{639, 455},
                               PixelPoint{631, 463}, PixelPoint{8, 463}, PixelPoint{0, 455}, PixelPoint{0, 8},
                               PixelPoint{4, 4}, PixelPoint{635, 4}, PixelPoint{635, 459}, PixelPoint{4, 459},
                               PixelPoint{320, 0}, PixelPoint{0, 240}, PixelPoint{639, 240}, PixelPoint{320, 463}}) {
        EXPECT_EQ(pixel(p.x, p.y), 15) << p;
    }
    for (const PixelPoint p : {PixelPoint{0, 0}, PixelPoint{639, 0}, PixelPoint{0, 463}, PixelPoint{639, 463},
                               PixelPoint{2, 2}}) {
        EXPECT_EQ(pixel(p.x, p.y), 0) << p;
    }
    // Inner frame (12, 12)-(628, 451), corners cut by 4-pixel diagonals.
    for (const PixelPoint p : {PixelPoint{16, 12}, PixelPoint{624, 12}, PixelPoint{628, 16}, PixelPoint{628, 447},
                               PixelPoint{624, 451}, PixelPoint{16, 451}, PixelPoint{12, 447}, PixelPoint{12, 16},
                               PixelPoint{14, 14}, PixelPoint{320, 12}, PixelPoint{12, 240}}) {
        EXPECT_EQ(pixel(p.x, p.y), 15) << p;
    }
    // The ring between them, corners included, is blue; the inside of the inner frame is not.
    for (const PixelPoint p : {PixelPoint{6, 240}, PixelPoint{320, 6}, PixelPoint{633, 240}, PixelPoint{320, 457},
                               PixelPoint{12, 12}, PixelPoint{9, 9}, PixelPoint{627, 450}, PixelPoint{20, 4}}) {
        EXPECT_EQ(pixel(p.x, p.y), 1) << p;
    }
    EXPECT_EQ(pixel(16, 16), 0);
    EXPECT_EQ(pixel(20, 300), 0);
}

TEST_F(TitleScreenPicture, LogoLettersFillTheirBoxes) {
    // The first letter's box x 70..190, y 88..208, and nothing of it outside.
    EXPECT_EQ(pixel(70, 208), 4);
    EXPECT_EQ(pixel(190, 88), 4);
    EXPECT_EQ(pixel(75, 203), 4);
    // Letters two to four: x 200..296, 305..401, 410..506, y 88..160, top-aligned with the first.
    EXPECT_EQ(pixel(200, 160), 4);  // the A's foot
    EXPECT_EQ(pixel(305, 88), 4);   // the V's top-left
    EXPECT_EQ(pixel(410, 88), 4);   // the Y's top-left
    EXPECT_EQ(pixel(506, 88), 4);   // the Y's top-right
    for (int x = 60; x <= 520; ++x) {
        EXPECT_NE(pixel(x, 87), 4) << x;
        EXPECT_NE(pixel(x, 209), 4) << x;
    }
    for (int y = 80; y <= 215; ++y) {
        EXPECT_NE(pixel(69, y), 4) << y;
        EXPECT_NE(pixel(507, y), 4) << y;
        if (y > 160) {
            EXPECT_NE(pixel(195, y), 4) << y;
            EXPECT_NE(pixel(300, y), 4) << y;
        }
    }
}

TEST_F(TitleScreenPicture, CaptionsStandInAndUnderTheirBox) {
    // The box (200, 164)-(506, 208) lies under letters two to four, its bottom level with the first letter's.
    for (int x = 200; x <= 506; ++x) {
        EXPECT_EQ(pixel(x, 164), 15) << x;
        EXPECT_EQ(pixel(x, 208), 15) << x;
    }
    for (int y = 164; y <= 208; ++y) {
        EXPECT_EQ(pixel(200, y), 15) << y;
        EXPECT_EQ(pixel(506, y), 15) << y;
    }
    const DisplayMemory& m = screen.memory();
    EXPECT_EQ(readTextUtf8(m, 3, 5, 8), "Vantrelo");
    EXPECT_EQ(readTextUtf8(m, 12, 33, 19), "GLIMMET Crossnumber");
    EXPECT_EQ(testing::commonForeground(m, 12, 33, 19), 15);
    // The second caption fills columns 38 to 54, the third 24 to 66.
    EXPECT_NE(readTextUtf8(m, 13, 38, 1), " ");
    EXPECT_NE(readTextUtf8(m, 13, 54, 1), " ");
    EXPECT_EQ(readTextUtf8(m, 13, 55, 1), " ");
    EXPECT_NE(readTextUtf8(m, 15, 24, 1), " ");
    EXPECT_NE(readTextUtf8(m, 15, 66, 1), " ");
    EXPECT_EQ(readTextUtf8(m, 15, 67, 1), " ");
    // The flag fills the lower part of the frame.
    EXPECT_EQ(pixel(16, 305), 4);
    EXPECT_EQ(pixel(624, 447), 4);
    EXPECT_EQ(pixel(300, 320), 15);
}

TEST(TitlePrompt, BlinksOnTheBottomRowInYellow) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    // Stop while the prompt shows: the first busy count lets the script's pause run out.
    host.pause(milliseconds(50));
    host.setIdlePollsBeforeStop(1);
    host.stopAtClockRead(1);
    try {
        showTitleScreen(screen, keyboard);
    } catch (const HeadlessStop&) {
    }
    // After one cycle the prompt was written in 14 and then blanked by writing it in 0.
    EXPECT_EQ(readTextUtf8(screen.memory(), 30, 50, 16), std::string(16, ' '));
    EXPECT_EQ(screen.foreground(), 0);
    EXPECT_EQ(host.now(), cycle) << "the key read between the cycles takes no time";
}

// The prompt cycles the title screen runs for a key scripted at `keyAt`: one key read per cycle.
int cyclesRun(std::chrono::microseconds keyAt) {
    testing::HeadlessRun run{false};
    run.host.setTimeOfDay(testing::noon);
    run.host.pause(keyAt);
    run.host.pressKey(" ");
    run.host.stopAtClockRead(1);  // the first draw of the first puzzle, after the title and the band
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.host.skippedFailures(), 0);
    return run.host.keyReads();
}

TEST(TitlePrompt, AKeyIsReadAtTheStartOfTheNextCycleWhichStillRuns) {
    // A key waiting from the start: the first cycle reads it and still shows and hides the prompt.
    EXPECT_EQ(cyclesRun(milliseconds(0)), 1);
    // A key pressed while the prompt shows (the first 96 ms of a cycle) or while it is hidden:
    // read at the next cycle's start, and that cycle runs whole.
    EXPECT_EQ(cyclesRun(milliseconds(50)), 2);
    EXPECT_EQ(cyclesRun(milliseconds(300)), 2);
    EXPECT_EQ(cyclesRun(cycle + milliseconds(50)), 3);
}

TEST(TitlePrompt, CyclesLastTheirTwoBusyCounts) {
    // 1600 busy counts shown, 6000 hidden, and nothing else: the key reads between them return
    // at once and never block, since the busy counts between two reads show the program at work.
    testing::HeadlessRun run{false};
    run.host.pause(milliseconds(50));
    run.host.pressKey(" ");
    run.host.stopAtClockRead(1);
    EXPECT_FALSE(run.run().has_value());
    EXPECT_EQ(run.host.now(), 2 * cycle);
    EXPECT_EQ(run.host.blockingKeyReads(), 0);
}

TEST(TitlePrompt, AnyKeyLeavesItAndIsUsedUp) {
    for (const KeyText& key : {extendedKey(scan::right), extendedKey(scan::f1), KeyText("5"), KeyText("Q"), KeyText("\r")}) {
        testing::HeadlessRun run{false};
        run.host.setTimeOfDay(testing::noon);
        run.host.pressKey(key);
        EXPECT_FALSE(run.run().has_value()) << "the key reached the game";
        // The board shows untouched, the cursor on its first cell.
        EXPECT_EQ(testing::readCell(run.memory(), 7, 11)->character, 176);
        EXPECT_EQ(run.game.cursor().cell(), testing::cellAtText(7, 11));
    }
}

TEST(TitleScreenEnd, LeavesABlackClearedScreen) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    host.pressKey("k");
    showTitleScreen(screen, keyboard);
    for (const std::uint8_t p : screen.memory().pixels) ASSERT_EQ(p, 0);
    EXPECT_EQ(screen.viewport(), PixelRect{});
    EXPECT_FALSE(screen.worldWindow().has_value());
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{320, 240}));
    EXPECT_EQ(screen.strokeState().scale, 0);
    EXPECT_EQ(screen.foreground(), 0);
    EXPECT_EQ(screen.textRow(), 1);
    EXPECT_EQ(screen.textColumn(), 1);
    EXPECT_EQ(screen.failurePolicy(), FailurePolicy::StopOnFailure);
    EXPECT_EQ(host.skippedFailures(), 0);
}

}  // namespace
}  // namespace crossnumber
