// The flag against its stated pixels.

#include <gtest/gtest.h>

#include "hosts/headless/HeadlessHost.h"
#include "screens/FlagPicture.h"
#include "support/PngWriter.h"

namespace crossnumber {
namespace {

class FlagPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        screen.setDisplayMode(DisplayMode::GraphicsMode);
        drawFlag(screen);
    }
    void TearDown() override {
        if (HasFailure()) testing::saveScreenOnFailure(screen.memory());
    }
    [[nodiscard]] int pixel(int x, int y) const { return screen.memory().pixel(x, y); }

    HeadlessHost host;
    ScreenServices screen{host};
};

TEST_F(FlagPictureTest, LeafOutlineLandsOnItsScreenPixels) {
    const PixelPoint outline[] = {{331, 313}, {338, 341}, {361, 325}, {346, 366}, {366, 346}, {361, 362}, {391, 350},
                                  {376, 374}, {391, 374}, {361, 394}, {376, 406}, {332, 398}, {332, 439}, {327, 439},
                                  {327, 398}, {286, 406}, {301, 398}, {266, 374}, {281, 374}, {266, 350}, {296, 362},
                                  {291, 346}, {316, 366}, {301, 325}, {324, 341}};
    for (const PixelPoint p : outline) EXPECT_EQ(pixel(p.x, p.y), 4) << p.x << "," << p.y;
}

TEST_F(FlagPictureTest, BarsAndOutlineHaveTheirEdges) {
    // The left bar ends at x 213, the right one starts at 444; between them the field is white
    // with a red outline at its top and bottom.
    for (const int y : {305, 376, 447}) {
        EXPECT_EQ(pixel(16, y), 4);
        EXPECT_EQ(pixel(213, y), 4);
        EXPECT_EQ(pixel(444, y), 4);
        EXPECT_EQ(pixel(624, y), 4);
    }
    for (const int y : {306, 376, 446}) {
        EXPECT_EQ(pixel(214, y), 15) << y;
        EXPECT_EQ(pixel(443, y), 15) << y;
    }
    for (int x = 214; x <= 443; ++x) {
        EXPECT_EQ(pixel(x, 305), 4) << x;
        EXPECT_EQ(pixel(x, 447), 4) << x;
    }
    // Nothing outside the field.
    EXPECT_EQ(pixel(15, 376), 0);
    EXPECT_EQ(pixel(625, 376), 0);
    EXPECT_EQ(pixel(320, 304), 0);
    EXPECT_EQ(pixel(320, 448), 0);
}

TEST_F(FlagPictureTest, LeafIsFilledAndTheFillStaysInside) {
    EXPECT_EQ(pixel(331, 386), 4);  // the fill's start
    EXPECT_EQ(pixel(331, 330), 4);
    EXPECT_EQ(pixel(329, 430), 4);  // inside the stem
    // White between the leaf's points and around it.
    for (const PixelPoint p : {PixelPoint{345, 320}, PixelPoint{350, 330}, PixelPoint{310, 330}, PixelPoint{380, 395},
                               PixelPoint{280, 395}, PixelPoint{340, 430}, PixelPoint{320, 430}, PixelPoint{216, 313},
                               PixelPoint{441, 439}, PixelPoint{400, 360}}) {
        EXPECT_EQ(pixel(p.x, p.y), 15) << p.x << "," << p.y;
    }
    // The leaf's red is the only red in the white field, and it is one region: every red pixel
    // of the field between the bars lies in the leaf's viewport.
    for (int y = 306; y <= 446; ++y) {
        for (int x = 214; x <= 443; ++x) {
            if (pixel(x, y) == 4) {
                ASSERT_TRUE(x >= 216 && x <= 441 && y >= 313 && y <= 439) << x << "," << y;
            }
        }
    }
}

TEST_F(FlagPictureTest, LeavesTheLeafViewportWithoutAWorldWindow) {
    EXPECT_EQ(screen.viewport(), (PixelRect{216, 313, 441, 439}));
    EXPECT_FALSE(screen.worldWindow().has_value());
    EXPECT_EQ(screen.currentPoint(), (PixelPoint{331, 386}));
    EXPECT_EQ(screen.currentColour(), 4);
    EXPECT_EQ(host.skippedFailures(), 0);
}

}  // namespace
}  // namespace crossnumber
