// The board's close-up for small screens: the part of the picture the board in play offers, its
// layout, the picture drawn from the region's own pixels, and presses mapped back through it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/BoardCursor.h"
#include "game/GameController.h"
#include "machine/Palette.h"
#include "pictures/PictureScaler.h"
#include "support/HeadlessRun.h"

namespace crossnumber {
namespace {

using testing::HeadlessRun;
using testing::noon;

// A frame whose every pixel tells where it is.
NativeFrame numberedFrame(int width, int height) {
    NativeFrame frame{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint32_t>((y << 10) | x);
    }
    return frame;
}

// The board's text cells are painted black on the light grey field: the grid with its given
// numbers and shades in text rows 6 to 16, columns 5 to 25, the row totals in columns 29 and 30,
// the column totals in row 17. Above the rules box (which starts at pixel row 288) nothing else
// is drawn, so what is not grey there is the board, which the box must hold and no more.
TEST(BoardCloseUp, HoldsWhatTheBoardDrawsAboveTheRulesBoxWithTheCursorOnItsLowestCell) {
    HeadlessRun run;
    run.host.setTimeOfDay(noon);
    // Up from the start cell, then Right: the cursor on (15,19), its marker on screen line 242,
    // the lowest a marker is drawn.
    for (const int scan : {72, 77}) run.host.pressExtendedKey(scan);
    ASSERT_FALSE(run.run().has_value());
    const DisplayMemory& memory = run.memory();
    PixelBox drawn{screenWidth, screenHeight, -1, -1};
    for (int y = 59; y < 288; ++y) {
        for (int x = 0; x < screenWidth; ++x) {
            if (memory.pixel(x, y) == 7) continue;
            drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x), std::max(drawn.bottom, y)};
        }
    }
    EXPECT_EQ(drawn, (PixelBox{32, 80, 239, 271}));
    EXPECT_EQ(boardBox(), drawn);
    // The marker under (15,19) runs from x 144 to 152 on screen line 242.
    EXPECT_EQ(memory.pixel(144, 242), 14);
    EXPECT_TRUE(boardBox().contains({152, 242}));
}

TEST(BoardCloseUp, OfferedOnlyWhileABoardIsInPlay) {
    for (const GamePhase phase : {GamePhase::Title, GamePhase::Solution, GamePhase::Refreshing, GamePhase::Closing}) {
        EXPECT_FALSE(closeUpOffer(phase).has_value()) << static_cast<int>(phase);
    }
    const std::optional<CloseUpOffer> offer = closeUpOffer(GamePhase::Board);
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->box, boardBox());
    // An open cell lies between frame lines four text columns and two text rows apart: 32 x 32.
    EXPECT_EQ(offer->smallestCellSide, 32);
}

struct RegionLayoutCase {
    int width, height;
    PictureRegion region;
    PictureLayout expected;
};

// A region is laid out as the whole picture is, by its own size and shape.
TEST(CloseUpLayout, TheRegionIsLaidOutByItsOwnShape) {
    const PictureRegion board{32, 80, 208, 192};
    for (const RegionLayoutCase& c : {
             RegionLayoutCase{416, 384, board, {2, 0, 0, 416, 384, false, board}},
             RegionLayoutCase{430, 400, board, {2, 7, 8, 416, 384, false, board}},  // 2x fills it well
             RegionLayoutCase{1000, 1000, board, {4, 0, 38, 1000, 923, true, board}},
             RegionLayoutCase{1254, 786, board, {4, 201, 0, 851, 786, true, board}},  // sideways: the height decides
             RegionLayoutCase{100, 100, board, {0, 0, 4, 100, 92, true, board}},
             RegionLayoutCase{640, 480, {600, 400, 100, 100}, {8, 0, 0, 320, 640, false, {600, 400, 40, 80}}},
         }) {
        EXPECT_EQ(layoutPicture(c.width, c.height, PictureScaling::Fit, c.region).region, c.expected.region);
        if (c.region.left == 600) continue;  // only the cut region is checked here
        EXPECT_EQ(layoutPicture(c.width, c.height, PictureScaling::Fit, c.region), c.expected) << c.width << "x" << c.height;
    }
    // A region of no pixels is the whole picture.
    EXPECT_EQ(layoutPicture(640, 480, PictureScaling::Fit, {10, 10, 0, 5}), layoutPicture(640, 480));
    EXPECT_EQ(layoutPicture(640, 480, PictureScaling::Fit, {700, 10, 50, 50}), layoutPicture(640, 480));
    // As large as it goes, also where a whole factor would fill the target well.
    EXPECT_EQ(layoutPicture(430, 400, PictureScaling::Largest, board), (PictureLayout{2, 0, 2, 430, 396, true, board}));
    EXPECT_EQ(layoutPicture(416, 384, PictureScaling::Largest, board), (PictureLayout{2, 0, 0, 416, 384, false, board}));
    // Whole factors only: the largest that fits, centred.
    EXPECT_EQ(layoutPicture(1000, 1000, PictureScaling::WholeFactors, board), (PictureLayout{4, 84, 116, 832, 768, false, board}));
}

// Every target pixel of a close-up is the frame's pixel that picturePointAt names there: the
// picture is the region's own pixels, enlarged, and a press maps back to the pixel it lands on.
// A smooth fit blends only where two frame pixels meet; elsewhere it shows the frame pixel itself.
TEST(DrawCloseUp, ShowsTheRegionsOwnPixelsWherePressesMapBack) {
    const NativeFrame frame = numberedFrame(screenWidth, screenHeight);
    const PictureRegion board{32, 80, 208, 192};
    for (const auto& size : {std::pair{624, 576}, std::pair{700, 700}, std::pair{1044, 951}, std::pair{150, 140}}) {
        const int width = size.first;
        const int height = size.second;
        const PictureLayout layout = layoutPicture(width, height, PictureScaling::Fit, board);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xDEADBEEF);
        drawPicture(frame, {pixels.data(), width, width, height, 0}, layout);
        const auto shown = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; };
        const auto pointAt = [&](int x, int y) { return picturePointAt(layout, x + 0.5, y + 0.5); };
        int compared = 0;
        for (int y = 1; y + 1 < height; ++y) {
            for (int x = 1; x + 1 < width; ++x) {
                const PicturePoint point = pointAt(x, y);
                const bool inside = board.left <= point.x && point.x < board.left + board.width && board.top <= point.y &&
                                    point.y < board.top + board.height;
                if (!inside) {
                    EXPECT_EQ(shown(x, y), 0u) << width << "x" << height << " beside the close-up at " << x << "," << y;
                    EXPECT_TRUE(point.x < 0 || point.x >= screenWidth || point.y < 0 || point.y >= screenHeight)
                        << width << "x" << height << " at " << x << "," << y;
                    continue;
                }
                // Enlarging, a target pixel amid others of the same frame pixel shows it unblended.
                const bool amid = width >= board.width && pointAt(x - 1, y) == point && pointAt(x + 1, y) == point &&
                                  pointAt(x, y - 1) == point && pointAt(x, y + 1) == point;
                if (!layout.smooth || amid) {
                    ASSERT_EQ(shown(x, y), frame.pixel(point.x, point.y)) << width << "x" << height << " at " << x << "," << y;
                    ++compared;
                }
            }
        }
        if (width >= board.width) {
            EXPECT_GT(compared, width * height / 4) << width << "x" << height;
        }
    }
}

// Shrunk below the region's size, each target pixel averages the region's pixels it covers:
// those of the region alone, not of the picture around it.
TEST(DrawCloseUp, ShrunkItAveragesOnlyTheRegionsPixels) {
    NativeFrame frame{screenWidth, screenHeight, std::vector<std::uint32_t>(screenWidth * screenHeight, 0x00FFFFFF)};
    const PictureRegion region{100, 100, 40, 40};
    for (int y = region.top; y < region.top + region.height; ++y) {
        std::fill_n(frame.pixels.begin() + y * screenWidth + region.left, region.width, 0x00000000u);
    }
    std::vector<std::uint32_t> pixels(20 * 20, 0xDEADBEEF);
    drawPicture(frame, {pixels.data(), 20, 20, 20, 0}, layoutPicture(20, 20, PictureScaling::Fit, region));
    for (const std::uint32_t p : pixels) ASSERT_EQ(p, 0u);
}

// Text mode's picture has no close-up: it is shown whole, fitted into the target.
TEST(DrawCloseUp, ATextModeFrameIsShownWhole) {
    const NativeFrame text = numberedFrame(textModeFrameWidth, textModeFrameHeight);
    const PictureLayout closeUp = layoutPicture(416, 384, PictureScaling::Fit, {32, 80, 208, 192});
    std::vector<std::uint32_t> drawn(416 * 384);
    std::vector<std::uint32_t> whole(416 * 384);
    drawPicture(text, {drawn.data(), 416, 416, 384, 0}, closeUp);
    drawPicture(text, {whole.data(), 416, 416, 384, 0});
    EXPECT_EQ(drawn, whole);
}

// Whether a finger can hit an open cell, 32 picture pixels across, of a picture laid out so; the
// targets in device pixels of a screen with three of them to a CSS pixel, where a finger needs 44
// CSS pixels, 132 device pixels.
TEST(CloseUpLayout, TellsWhereAThingShowsTooSmall) {
    const PictureRegion board{32, 80, 208, 192};
    struct Case {
        const char* what;
        PictureLayout layout;
        double minimum;
        bool tooSmall;
    };
    const Case cases[] = {
        {"the whole picture across a 348 CSS px phone", layoutPicture(1044, 951), 132, true},
        {"the board across it", layoutPicture(1044, 951, PictureScaling::Fit, board), 132, false},
        {"the board in a 418 x 231 CSS px place", layoutPicture(1254, 693, PictureScaling::Fit, board), 132, true},
        {"the whole picture at 2x on a desktop", layoutPicture(1280, 960), 44, false},
        {"the whole picture at 1x on a desktop", layoutPicture(640, 480), 44, true},
        {"no minimum", layoutPicture(100, 75), 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(showsSmallerThan(c.layout, 32, c.minimum), c.tooSmall) << c.what;
}

}  // namespace
}  // namespace crossnumber
