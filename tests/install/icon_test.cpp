// The icons rendered at build time: the title screen's block T inside its white-blue-white frame.
// Positions are in units of the 32-unit icon square, the letter at units 4 to 28.

#include <gtest/gtest.h>

#include <string>

#include "PngFile.h"
#include "pictures/FrameRenderer.h"

namespace crossnumber {
namespace {

const std::string iconFolder = CROSSNUMBER_ICON_DIR;

png::Picture loadIcon(const std::string& relativePath) {
    std::string reason;
    auto picture = png::read(iconFolder + "/" + relativePath, &reason);
    if (!picture) ADD_FAILURE() << relativePath << ": " << reason;
    return picture.value_or(png::Picture{});
}

std::string hicolorPath(int size) {
    return "hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/games.fjordwick.Crossnumber.png";
}

// The pixel at a point given in units of the 32-unit square.
std::uint32_t at(const png::Picture& picture, double unitX, double unitY) {
    const double pixelsPerUnit = picture.width / 32.0;
    return picture.pixel(static_cast<int>(unitX * pixelsPerUnit), static_cast<int>(unitY * pixelsPerUnit));
}

constexpr std::uint32_t opaque(int colour) { return 0xFF000000u | paletteRgb[static_cast<std::size_t>(colour)]; }

class HicolorIconTest : public ::testing::TestWithParam<int> {};

TEST_P(HicolorIconTest, ShowsTheBlockTInTheTitleFrame) {
    const int size = GetParam();
    const png::Picture icon = loadIcon(hicolorPath(size));
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    EXPECT_EQ(at(icon, 0, 0) >> 24, 0u) << "the cut corner is transparent";
    EXPECT_EQ(at(icon, 16, 0.25), opaque(15)) << "outer white line";
    EXPECT_EQ(at(icon, 1.5, 16), opaque(1)) << "blue band";
    EXPECT_EQ(at(icon, 16, 3.5), opaque(0)) << "black field";
    // The T cut out of the red square: a bar 16 units wide and 5 tall, 5 units below the top,
    // over a stem 6 units wide reaching the bottom.
    EXPECT_EQ(at(icon, 4.5, 4.5), opaque(4));
    EXPECT_EQ(at(icon, 27.5, 27.5), opaque(4));
    EXPECT_EQ(at(icon, 8.5, 11), opaque(0)) << "the bar's left end";
    EXPECT_EQ(at(icon, 7.5, 11), opaque(4));
    EXPECT_EQ(at(icon, 16, 27.5), opaque(0)) << "the stem";
    EXPECT_EQ(at(icon, 12.5, 20), opaque(4));
    EXPECT_EQ(at(icon, 19.5, 20), opaque(4));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HicolorIconTest, ::testing::Values(32, 64, 128, 256, 512),
                         [](const ::testing::TestParamInfo<int>& info) { return "size" + std::to_string(info.param); });

TEST(HicolorIconTest, EverySizeIsWrittenAndTheSmallOnesReadAsTheLetter) {
    for (const int size : {16, 22, 24, 48}) {
        const png::Picture icon = loadIcon(hicolorPath(size));
        ASSERT_EQ(icon.width, size);
        EXPECT_LT(icon.pixel(0, 0) >> 24, 128u) << size << ": the cut corner, mostly transparent";
        // The letter's top-left corner and the stem's foot, rounded to whole pixels.
        EXPECT_EQ(at(icon, 5, 5), opaque(4)) << size;
        EXPECT_EQ(at(icon, 16, 27), opaque(0)) << size;
    }
}

TEST(MaskableIconTest, FillsTheSquareAndKeepsTheLetterInTheMiddleCircle) {
    for (const int size : {192, 512}) {
        const png::Picture icon = loadIcon("maskable-" + std::to_string(size) + ".png");
        ASSERT_EQ(icon.width, size);
        EXPECT_EQ(icon.pixel(0, 0), opaque(0)) << size;
        EXPECT_EQ(icon.pixel(size - 1, size - 1), opaque(0)) << size;
        // Every red pixel lies inside the circle of 40 % of the width around the middle.
        int red = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                if (icon.pixel(x, y) == opaque(0)) continue;
                ++red;
                const double dx = x + 0.5 - size / 2.0;
                const double dy = y + 0.5 - size / 2.0;
                ASSERT_LE(dx * dx + dy * dy, 0.16 * size * size) << size << ": " << x << ", " << y;
            }
        }
        EXPECT_GT(red, size * size / 8) << size;
    }
}

}  // namespace
}  // namespace crossnumber
