#include "display/sdl/PictureScaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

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

TEST(PictureLayout, WholeScalesCentredInTheWindow) {
    struct LayoutCase {
        int width, height;
        PictureLayout expected;
    };
    for (const LayoutCase& c : {
             LayoutCase{640, 480, {1, 0, 0, 640, 480}},
             LayoutCase{1280, 960, {2, 0, 0, 1280, 960}},
             LayoutCase{1279, 960, {1, 319, 240, 640, 480}},
             LayoutCase{1920, 1080, {2, 320, 60, 1280, 960}},  // desktop fullscreen: letterbox left and right
             LayoutCase{3840, 2160, {4, 640, 120, 2560, 1920}},
             LayoutCase{800, 1200, {1, 80, 360, 640, 480}},
             LayoutCase{10000, 10000, {8, 2440, 3080, 5120, 3840}},
             LayoutCase{600, 400, {1, -20, -40, 640, 480}},  // smaller than the picture: its middle shows
         }) {
        EXPECT_EQ(layoutPicture(c.width, c.height), c.expected) << c.width << "x" << c.height;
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

TEST(DrawPicture, LetterboxIsBlackAndSetBitsReachEveryPixel) {
    const NativeFrame frame{640, 480, std::vector<std::uint32_t>(640 * 480, 0x00AAAAAA)};
    Target target(1920, 1080);
    drawPicture(frame, target.view(0xFF000000));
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
    drawPicture(frame, target.view());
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

}  // namespace
}  // namespace crossnumber
