// The header band: the small logo placed through the world window, the blue bar, and
// nothing drawn outside the logo, the bar and the credit line.

#include <gtest/gtest.h>

#include "hosts/headless/HeadlessHost.h"
#include "screens/HeaderBand.h"
#include "support/PngWriter.h"

namespace crossnumber {
namespace {

class HeaderBandTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        screen.setForeground(0);  // as the title screen leaves it
        screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
        drawHeaderBand(screen);
    }
    void TearDown() override {
        if (HasFailure()) testing::saveScreenOnFailure(screen.memory());
    }
    [[nodiscard]] int pixel(int x, int y) const { return screen.memory().pixel(x, y); }

    HeadlessHost host;
    ScreenServices screen{host};
};

bool inRect(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

TEST_F(HeaderBandTest, EveryPixelBelongsToTheBandTheLogoTheBarOrTheCredit) {
    for (int y = 0; y <= 55; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            const int colour = pixel(x, y);
            if (colour == 4) {
                ASSERT_TRUE(inRect(x, y, 20, 5, 68, 53) || inRect(x, y, 80, 6, 232, 42) ||
                            inRect(x, y, 260, 14, 622, 42))
                    << x << "," << y;
            } else if (colour == 1) {
                ASSERT_TRUE(inRect(x, y, 80, 44, 232, 54)) << x << "," << y;
            } else if (colour == 7) {
                ASSERT_TRUE(x == 260 && y == 42) << x << "," << y;
            } else {
                ASSERT_EQ(colour, 15) << x << "," << y;
            }
        }
    }
    // Below the band nothing was drawn.
    for (int y = 56; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) ASSERT_EQ(pixel(x, y), 0);
    }
    EXPECT_EQ(host.skippedFailures(), 0);
}

TEST_F(HeaderBandTest, LogoStartsWhereTheWorldWindowRoundsItsPoints) {
    // World y 460 lands on pixel row 53, 370 on 42: the first letter spans rows 5 to 53 and
    // covers the point plotted at its corner; letters two to four stand on row 42.
    EXPECT_EQ(pixel(20, 53), 4);
    EXPECT_EQ(pixel(68, 5), 4);
    EXPECT_EQ(pixel(20, 5), 4);
    EXPECT_EQ(pixel(80, 42), 4);
    for (int x = 15; x <= 75; ++x) {
        EXPECT_NE(pixel(x, 4), 4) << x;
        EXPECT_NE(pixel(x, 54), 4) << x;
    }
    // Letters two to four start 52 pixels apart (35 units at 1.5 pixels, truncated), 6..42 high.
    for (const int left : {132, 184}) EXPECT_EQ(pixel(left, 6), 4) << left;
    EXPECT_EQ(pixel(232, 6), 4);
    EXPECT_EQ(pixel(80, 29), 4);
    for (int x = 78; x <= 234; ++x) EXPECT_NE(pixel(x, 5), 4) << x;
    for (int y = 0; y <= 55; ++y) {
        EXPECT_NE(pixel(79, y), 4) << y;
        EXPECT_NE(pixel(233, y), 4) << y;
    }
}

TEST_F(HeaderBandTest, LettersAreFilled) {
    // Inside each letter, near where its fill starts.
    EXPECT_EQ(pixel(26, 47), 4);   // the first letter, left of its cut-out T
    EXPECT_EQ(pixel(86, 36), 4);   // the A's left leg
    EXPECT_EQ(pixel(138, 12), 4);  // the V's left arm
    EXPECT_EQ(pixel(190, 9), 4);   // the Y's left arm
    // The cut-out T shows the band's white.
    EXPECT_EQ(pixel(44, 20), 15);
    EXPECT_EQ(pixel(44, 45), 15);
}

TEST_F(HeaderBandTest, BlueBarSpansLettersTwoToFour) {
    // World (80, 380)-(232, 472) rounds to pixels (80, 44)-(232, 54), filled from world y 400 -> 46.
    for (int y = 44; y <= 54; ++y) {
        for (int x = 80; x <= 232; ++x) ASSERT_EQ(pixel(x, y), 1) << x << "," << y;
    }
    EXPECT_EQ(pixel(150, 43), 15);
    EXPECT_EQ(pixel(150, 55), 15);
}

TEST_F(HeaderBandTest, LeavesItsViewportScaleAndColours) {
    EXPECT_EQ(screen.viewport(), (PixelRect{0, 0, 639, 55}));
    EXPECT_FALSE(screen.worldWindow().has_value());
    EXPECT_EQ(screen.strokeState().scale, 8);
    EXPECT_EQ(screen.currentColour(), 4);
    EXPECT_EQ(screen.foreground(), 0);
}

}  // namespace
}  // namespace crossnumber
