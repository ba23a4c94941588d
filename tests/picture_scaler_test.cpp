#include "pictures/PictureScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "support/ReferencePicture.h"

namespace crossnumber {
namespace {

struct Target {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    Target(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xDEADBEEF) {}
    PixelTarget view(std::uint32_t setBits = 0) { return {pixels.data(), width, width, height, setBits}; }
    [[nodiscard]] std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A frame whose every pixel tells where it is.
NativeFrame numberedFrame(int width, int height) {
    NativeFrame frame{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint32_t>((y << 10) | x);
    }
    return frame;
}

struct LayoutCase {
    int width, height;
    PictureLayout expected;
};

// Whole factors where the largest that fits leaves at most a fifth of the width and of the
// height unused.
TEST(PictureLayout, WholeFactorsWhereTheyFillTheSpaceWell) {
    for (const LayoutCase& c : {
             LayoutCase{640, 480, {1, 0, 0, 640, 480, false, wholePicture}},
             LayoutCase{1280, 960, {2, 0, 0, 1280, 960, false, wholePicture}},
             LayoutCase{1280, 1024, {2, 0, 32, 1280, 960, false, wholePicture}},
             LayoutCase{1600, 1200, {2, 160, 120, 1280, 960, false, wholePicture}},  // a fifth unused each way, just
             LayoutCase{800, 600, {1, 80, 60, 640, 480, false, wholePicture}},
             LayoutCase{1599, 1199, {2, 159, 119, 1280, 960, false, wholePicture}},
             LayoutCase{2560, 1440, {3, 320, 0, 1920, 1440, false, wholePicture}},  // the fit is a whole factor
         }) {
        EXPECT_EQ(layoutPicture(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

// Elsewhere the largest 4:3 picture that fits, centred; scale is the whole factor of its
// nearest-neighbour step, 0 below 1.
TEST(PictureLayout, FitsWhereWholeFactorsLeaveMoreThanAFifthUnused) {
    for (const LayoutCase& c : {
             LayoutCase{1366, 768, {1, 171, 0, 1024, 768, true, wholePicture}},  // a laptop: 1x would fill 62 % of its height
             LayoutCase{1920, 1080, {2, 240, 0, 1440, 1080, true, wholePicture}},  // 2x leaves a third of the width
             LayoutCase{1920, 1000, {2, 293, 0, 1333, 1000, true, wholePicture}},
             LayoutCase{1279, 960, {1, 0, 0, 1279, 959, true, wholePicture}},
             LayoutCase{3840, 2160, {4, 480, 0, 2880, 2160, true, wholePicture}},
             LayoutCase{360, 640, {0, 0, 185, 360, 270, true, wholePicture}},  // a phone, below 1x
             LayoutCase{600, 400, {0, 33, 0, 533, 400, true, wholePicture}},
             LayoutCase{10000, 10000, {15, 0, 1250, 10000, 7500, true, wholePicture}},
             LayoutCase{1, 513, {0, 0, 256, 1, 1, true, wholePicture}},  // a sliver still gets one pixel, not none
             LayoutCase{700, 1, {0, 349, 0, 1, 1, true, wholePicture}},
         }) {
        EXPECT_EQ(layoutPicture(c.width, c.height), c.expected) << c.width << "x" << c.height;
    }
}

TEST(PictureLayout, WholeFactorsOnlyWhenAsked) {
    for (const LayoutCase& c : {
             LayoutCase{1279, 960, {1, 319, 240, 640, 480, false, wholePicture}},
             LayoutCase{1366, 768, {1, 363, 144, 640, 480, false, wholePicture}},
             LayoutCase{1920, 1080, {2, 320, 60, 1280, 960, false, wholePicture}},  // desktop fullscreen: letterbox left and right
             LayoutCase{800, 1200, {1, 80, 360, 640, 480, false, wholePicture}},
             LayoutCase{10000, 10000, {8, 2440, 3080, 5120, 3840, false, wholePicture}},
             LayoutCase{600, 400, {1, -20, -40, 640, 480, false, wholePicture}},  // smaller than the picture: its middle shows
         }) {
        EXPECT_EQ(layoutPicture(c.width, c.height, PictureScaling::WholeFactors), c.expected) << c.width << "x" << c.height;
    }
}

TEST(PictureLayout, DefaultScaleFitsTheUsableArea) {
    EXPECT_EQ(fittingScale(1280, 1024), 2);
    EXPECT_EQ(fittingScale(1920, 1040), 2);
    EXPECT_EQ(fittingScale(1366, 728), 1);
    EXPECT_EQ(fittingScale(2560, 1400), 2);
    EXPECT_EQ(fittingScale(3840, 2100), 4);
    EXPECT_EQ(fittingScale(600, 400), 1);
    EXPECT_EQ(fittingScale(20000, 20000), 8);
}

TEST(DrawPicture, GraphicsFrameIsScaledByWholePixels) {
    const NativeFrame frame = numberedFrame(640, 480);
    Target target(1280, 960);
    drawPicture(frame, target.view());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 0}, {639, 479}, {321, 17}, {0, 479}}) {
        const std::uint32_t expected = frame.pixels[static_cast<std::size_t>(y * 640 + x)];
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(target.at(2 * x + dx, 2 * y + dy), expected) << x << "," << y;
        }
    }
}

// By whole factors, as --integer-scaling and the page setting ask.
void drawWhole(const NativeFrame& frame, const PixelTarget& target) {
    drawPicture(frame, target, layoutPicture(target.width, target.height, PictureScaling::WholeFactors));
}

TEST(DrawPicture, LetterboxIsBlackAndSetBitsReachEveryPixel) {
    const NativeFrame frame{640, 480, std::vector<std::uint32_t>(640 * 480, 0x00AAAAAA)};
    Target target(1920, 1080);
    drawWhole(frame, target.view(0xFF000000));
    EXPECT_EQ(target.at(0, 0), 0xFF000000);         // letterbox
    EXPECT_EQ(target.at(319, 540), 0xFF000000);
    EXPECT_EQ(target.at(320, 59), 0xFF000000);
    EXPECT_EQ(target.at(320, 60), 0xFFAAAAAA);      // the picture's corner
    EXPECT_EQ(target.at(1599, 1019), 0xFFAAAAAA);
    EXPECT_EQ(target.at(1600, 1019), 0xFF000000);
    EXPECT_EQ(target.at(1599, 1020), 0xFF000000);
    EXPECT_EQ(target.at(1919, 1079), 0xFF000000);
}

TEST(DrawPicture, AWindowSmallerThanThePictureShowsItsMiddle) {
    const NativeFrame frame = numberedFrame(640, 480);
    Target target(600, 400);
    drawWhole(frame, target.view());
    EXPECT_EQ(target.at(0, 0), frame.pixels[40 * 640 + 20]);
    EXPECT_EQ(target.at(599, 399), frame.pixels[439 * 640 + 619]);
}

// Text mode's 640 x 400 fills the same 4:3 picture, each text row 19.2 picture rows high at
// scale 1. Rows stay even, as a monitor shows them: every white band of the frame carries the
// brightness of exactly its stretched height (nearest-neighbour sampling makes some bands a
// whole row taller than others), and only a picture row where two bands meet is blended.
TEST(DrawPicture, TextFrameIsStretchedEvenlyAndSharply) {
    for (const int scale : {1, 2, 3}) {
        // Bands of 16 rows, as tall as a text row, alternately black and white.
        NativeFrame frame{640, 400, std::vector<std::uint32_t>(640 * 400)};
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) frame.pixels[static_cast<std::size_t>(y * 640 + x)] = (y / 16) % 2 == 0 ? 0 : 0xFFFFFF;
        }
        Target target(640 * scale, 480 * scale);
        drawPicture(frame, target.view());
        std::vector<double> brightness;
        int blendedRows = 0;
        for (int y = 0; y < target.height; ++y) {
            const std::uint32_t colour = target.at(0, y);
            // Every row is uniform: no column is treated differently.
            EXPECT_EQ(target.at(target.width - 1, y), colour);
            EXPECT_EQ(target.at(target.width / 2 + 1, y), colour);
            EXPECT_EQ(colour & 0xFF, (colour >> 8) & 0xFF);  // a grey, blended channel by channel
            if (colour != 0 && colour != 0xFFFFFF) ++blendedRows;
            brightness.push_back((colour & 0xFF) / 255.0);
        }
        EXPECT_LE(blendedRows, 24) << "scale " << scale;  // at most one per meeting of two bands
        const double bandHeight = 16.0 * target.height / 400;
        for (int band = 1; band < 25; band += 2) {
            // From the middle of the black band above to the middle of the one below.
            const auto from = static_cast<std::size_t>(std::lround((band - 0.5) * bandHeight));
            const auto to = static_cast<std::size_t>(std::lround((band + 1.5) * bandHeight));
            double sum = 0;
            for (std::size_t y = from; y < to; ++y) sum += brightness[y];
            EXPECT_NEAR(sum, bandHeight, 0.4) << "scale " << scale << ", band " << band;
        }
        EXPECT_EQ(target.at(0, 0), 0u);
        EXPECT_EQ(target.at(0, target.height - 1), 0u);
    }
}

TEST(DrawPicture, TextFrameBlendsEachChannelOnItsOwn) {
    // Text rows alternately red and blue: where two meet, red gives way to blue exactly.
    NativeFrame frame{640, 400, std::vector<std::uint32_t>(640 * 400)};
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) frame.pixels[static_cast<std::size_t>(y * 640 + x)] = (y / 16) % 2 == 0 ? 0xFF0000 : 0x0000FF;
    }
    for (const int scale : {1, 2}) {
        Target target(640 * scale, 480 * scale);
        drawPicture(frame, target.view(0xFF000000));
        int blends = 0;
        for (int y = 0; y < target.height; ++y) {
            const std::uint32_t pixel = target.at(3, y);
            const int red = static_cast<int>((pixel >> 16) & 0xFF);
            const int blue = static_cast<int>(pixel & 0xFF);
            ASSERT_EQ(pixel & 0xFF00FF00u, 0xFF000000u) << "row " << y;  // opaque, no green
            EXPECT_GE(red + blue, 254) << "row " << y;
            blends += red != 0 && blue != 0 ? 1 : 0;
        }
        EXPECT_GT(blends, 0);
    }
}

TEST(DrawPicture, AnEmptyFrameShowsBlack) {
    Target target(640, 480);
    drawPicture(NativeFrame{}, target.view());
    for (const std::uint32_t pixel : target.pixels) ASSERT_EQ(pixel, 0u);
}

// ------------------------------------------------------------------ fitting by sharp bilinear

// Cells of 8 x 16 pixels, alternately black and white like a chequerboard.
NativeFrame chequeredFrame(int width, int height) {
    NativeFrame frame{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) frame.pixels[static_cast<std::size_t>(y * width + x)] = (x / 8 + y / 16) % 2 == 0 ? 0 : 0xFFFFFF;
    }
    return frame;
}

double brightnessOf(std::uint32_t colour) { return (colour & 0xFF) / 255.0; }

TEST(DrawPicture, FitIsLetterboxedBlackAroundTheLayout) {
    const NativeFrame frame{640, 480, std::vector<std::uint32_t>(640 * 480, 0x00AAAAAA)};
    Target target(1366, 768);
    drawPicture(frame, target.view(0xFF000000));
    EXPECT_EQ(target.at(170, 384), 0xFF000000);
    EXPECT_EQ(target.at(171, 0), 0xFFAAAAAA);   // 1024 x 768 at x = 171
    EXPECT_EQ(target.at(1194, 767), 0xFFAAAAAA);
    EXPECT_EQ(target.at(1195, 384), 0xFF000000);
    for (int y = 0; y < 768; ++y) {
        for (int x = 171; x < 1195; ++x) ASSERT_EQ(target.at(x, y), 0xFFAAAAAA) << x << "," << y;  // one colour stays one colour
    }
}

// Sharp bilinear blends only where two frame pixels meet, and there at most one target pixel
// clearly (plain bilinear would blur about as many as the fit's factor, 2.25 at 1920 x 1080);
// each band keeps the brightness of its stretched width.
TEST(DrawPicture, FitBlendsOnlyWhereFramePixelsMeet) {
    struct FitCase {
        int width, height, frameHeight;
        bool wholeStepFirst;  // the fit is at least 2x, so a nearest-neighbour step comes first
    };
    for (const FitCase& c : {FitCase{1920, 1080, 480, true}, FitCase{1366, 768, 480, false}, FitCase{1920, 1080, 400, true}}) {
        const NativeFrame frame = chequeredFrame(640, c.frameHeight);
        Target target(c.width, c.height);
        const PictureLayout layout = layoutPicture(c.width, c.height);
        ASSERT_TRUE(layout.smooth);
        drawPicture(frame, target.view(), layout);
        // Across the middle of the first text row, and down the middle of the first column of cells.
        const int row = layout.top + layout.height * 8 / c.frameHeight;
        const int column = layout.left + layout.width * 4 / 640;
        const auto clearlyBlended = [](std::uint32_t colour) {
            const double brightness = brightnessOf(colour);
            return brightness > 0.15 && brightness < 0.85;
        };
        int blendedAcross = 0;
        int blendedDown = 0;
        for (int x = layout.left; x < layout.left + layout.width; ++x) {
            const std::uint32_t colour = target.at(x, row);
            ASSERT_EQ(colour & 0xFF, (colour >> 16) & 0xFF);  // grey: each channel blended alike
            blendedAcross += clearlyBlended(colour) ? 1 : 0;
        }
        for (int y = layout.top; y < layout.top + layout.height; ++y) blendedDown += clearlyBlended(target.at(column, y)) ? 1 : 0;
        const int meetingsAcross = 640 / 8 - 1;
        const int meetingsDown = c.frameHeight / 16 - 1;
        if (c.wholeStepFirst) {
            EXPECT_LE(blendedAcross, meetingsAcross) << c.width << "x" << c.height;
            EXPECT_LE(blendedDown, meetingsDown) << c.width << "x" << c.height;
        }
        // From the middle of one black cell to the middle of the next one: one white cell's width.
        const double cellWidth = 8.0 * layout.width / 640;
        for (int cell = 1; cell < 79; cell += 2) {
            double sum = 0;
            const auto from = static_cast<int>(std::lround((cell - 0.5) * cellWidth));
            const auto to = static_cast<int>(std::lround((cell + 1.5) * cellWidth));
            for (int x = from; x < to; ++x) sum += brightnessOf(target.at(layout.left + x, row));
            EXPECT_NEAR(sum, cellWidth, 0.6) << c.width << "x" << c.height << ", cell " << cell;
        }
    }
}

// Below 1x each target pixel averages what it covers: single-pixel stripes become an even grey
// rather than some stripes kept and others dropped.
TEST(DrawPicture, BelowOneTheFitAveragesWhatEachPixelCovers) {
    NativeFrame frame{640, 480, std::vector<std::uint32_t>(640 * 480)};
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) frame.pixels[static_cast<std::size_t>(y * 640 + x)] = x % 2 == 0 ? 0 : 0xFFFFFF;
    }
    Target target(360, 640);
    const PictureLayout layout = layoutPicture(360, 640);
    ASSERT_EQ(layout, (PictureLayout{0, 0, 185, 360, 270, true, wholePicture}));
    drawPicture(frame, target.view(0xFF000000), layout);
    for (int y = 185; y < 185 + 270; ++y) {
        for (int x = 0; x < 360; ++x) {
            const std::uint32_t colour = target.at(x, y);
            ASSERT_EQ(colour >> 24, 0xFFu);
            ASSERT_NEAR(static_cast<int>(colour & 0xFF), 128, 24) << x << "," << y;
        }
    }
    EXPECT_EQ(target.at(0, 184), 0xFF000000);
    EXPECT_EQ(target.at(359, 455), 0xFF000000);
}

TEST(DrawPicture, ASliverOfATargetShowsOneAveragedPixelAndNothingElse) {
    NativeFrame frame{640, 480, std::vector<std::uint32_t>(640 * 480, 0xFFFFFF)};
    Target target(1, 513);
    drawPicture(frame, target.view(0), layoutPicture(1, 513));
    for (int y = 0; y < 513; ++y) EXPECT_EQ(target.at(0, y), y == 256 ? 0xFFFFFFu : 0u) << y;
}

TEST(DrawPicture, WholeFactorsFillingWellStayNearestNeighbour) {
    const NativeFrame frame = numberedFrame(640, 480);
    Target target(1280, 1024);
    drawPicture(frame, target.view());
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {639, 479}, {321, 17}}) {
        EXPECT_EQ(target.at(2 * x + 1, 32 + 2 * y + 1), frame.pixels[static_cast<std::size_t>(y * 640 + x)]);
    }
}

// ------------------------------------------------------------------ against a floating-point model

// Palette colours at random, so that neighbouring pixels and rows differ almost everywhere.
NativeFrame randomFrame(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    NativeFrame frame{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))};
    for (std::uint32_t& pixel : frame.pixels) pixel = paletteRgb[random() % paletteRgb.size()];
    return frame;
}

// Every picture pixel close to the plain model in each channel: the integer arithmetic and the
// shortcuts (rows reused, taps gathered) change nothing a player could see. Weights in 256ths
// and blends rounded down, once across and once down, leave a picture pixel up to 4 below the
// exact value (more where one averages many frame pixels); a wrong tap or weight is off by far
// more on a frame of random colours. The sizes are the common screens, both sides of the whole
// factors, a few odd ones up and down, and odd widths between one and two frame pixels a pixel.
TEST(DrawPicture, EveryLayoutMatchesTheFloatingPointModel) {
    struct SizeCase {
        int width, height;
        PictureScaling scaling;
    };
    constexpr auto fit = PictureScaling::Fit;
    constexpr auto whole = PictureScaling::WholeFactors;
    for (const int frameHeight : {480, 400}) {
        const NativeFrame frame = randomFrame(640, frameHeight, static_cast<unsigned>(frameHeight));
        for (const SizeCase& c : {SizeCase{1920, 1080, fit}, SizeCase{1366, 768, fit}, SizeCase{1000, 750, fit},
                                  SizeCase{1920, 1200, fit}, SizeCase{2600, 1950, fit}, SizeCase{641, 481, fit},
                                  SizeCase{1279, 959, fit}, SizeCase{1283, 1000, fit}, SizeCase{639, 479, fit},
                                  SizeCase{360, 640, fit}, SizeCase{97, 61, fit}, SizeCase{3, 2, fit},
                                  SizeCase{1280, 1024, fit}, SizeCase{2000, 1500, fit}, SizeCase{1920, 1080, whole},
                                  SizeCase{1366, 768, whole}, SizeCase{600, 400, whole},
                                  // Shrinking to odd widths, less than twice: two or three frame
                                  // pixels a target pixel, the last one left alone at the row's end.
                                  SizeCase{639, 600, fit}, SizeCase{501, 480, fit}, SizeCase{555, 417, fit},
                                  SizeCase{323, 400, fit}, SizeCase{427, 321, fit}}) {
            const PictureLayout layout = layoutPicture(c.width, c.height, c.scaling);
            Target target(c.width, c.height);
            drawPicture(frame, target.view(0xFF000000), layout);
            const double tolerance = testing::roundingTolerance(frame, layout);
            const testing::PictureDifference difference =
                testing::compareWithReference(frame, layout, target.pixels.data(), target.width, target.width, target.height, tolerance);
            EXPECT_LE(difference.largest, tolerance) << c.width << "x" << c.height << " from 640x" << frameHeight << ": "
                                               << difference.rowsDiffering << " rows differ, the most at picture pixel "
                                               << difference.x << "," << difference.y;
        }
    }
}

}  // namespace
}  // namespace crossnumber

namespace crossnumber {
namespace {

// A frame whose every pixel tells its own place, drawn by whole factors: each target pixel in
// the picture maps back to the frame pixel drawn on it.
TEST(PicturePointAt, GivesThePicturePixelDrawnUnderEachTargetPixel) {
    NativeFrame frame{screenWidth, screenHeight, {}};
    frame.pixels.resize(static_cast<std::size_t>(screenWidth) * screenHeight);
    for (int y = 0; y < screenHeight; ++y) {
        for (int x = 0; x < screenWidth; ++x) frame.pixels[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint32_t>(y * screenWidth + x + 1);
    }
    for (const auto& [width, height] : {std::pair{640, 480}, std::pair{1280, 960}, std::pair{1400, 1000}, std::pair{600, 400}}) {
        const PictureLayout layout = layoutPicture(width, height, PictureScaling::WholeFactors);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        drawPicture(frame, {pixels.data(), width, width, height, 0}, layout);
        for (int y = 0; y < height; y += 7) {
            for (int x = 0; x < width; x += 5) {
                const std::uint32_t shown = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
                const PicturePoint point = picturePointAt(layout, x + 0.5, y + 0.5);
                const bool inside = point.x >= 0 && point.x < screenWidth && point.y >= 0 && point.y < screenHeight;
                if (shown == 0) {
                    EXPECT_FALSE(inside) << width << "x" << height << " letterbox at " << x << "," << y;
                } else {
                    ASSERT_TRUE(inside) << width << "x" << height << " at " << x << "," << y;
                    EXPECT_EQ(static_cast<std::uint32_t>(point.y * screenWidth + point.x + 1), shown)
                        << width << "x" << height << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST(PicturePointAt, FollowsASmoothFitAndLeavesTheLetterboxOutside) {
    // 1366 x 768 fits 1024 x 768 at left 171.
    const PictureLayout layout = layoutPicture(1366, 768);
    ASSERT_TRUE(layout.smooth);
    ASSERT_EQ(layout.left, 171);
    struct Case {
        double x, y;
        PicturePoint expected;
    };
    const Case cases[] = {
        {171.5, 0.5, {0, 0}},             // the picture's first pixel
        {171.0 + 1023.5, 767.5, {639, 479}},  // its last
        {171.0 + 512.0, 384.0, {320, 240}},   // its middle
        {170.5, 100.0, {-1, 62}},        // the letterbox on the left
        {1195.5, 100.0, {640, 62}},      // and on the right
        {-1.0e12, 1.0e12, {-1, 480}},    // far off
    };
    for (const Case& c : cases) EXPECT_EQ(picturePointAt(layout, c.x, c.y), c.expected) << c.x << "," << c.y;
    // Positions that are no number are outside the picture.
    const PicturePoint nowhere = picturePointAt(layout, std::nan(""), 1.0);
    EXPECT_EQ(nowhere.x, -1);
}

}  // namespace
}  // namespace crossnumber
