// PNG files through libpng: screens as palette images, icons with transparency, read back.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PngFile.h"
#include "machine/DisplayMemory.h"
#include "pictures/FrameRenderer.h"
#include "support/PngWriter.h"

namespace crossnumber::testing {
namespace {

// Creates the folder on each call, so a test can write its file at once whichever test runs first;
// a folder that already exists is no error. The file itself is not created here.
std::filesystem::path outputFile(const std::string& name) {
    const auto directory = std::filesystem::path(testOutputDirectory) / "png-file";
    std::filesystem::create_directories(directory);
    return directory / name;
}

std::vector<unsigned char> readBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take every byte as it is, where formatted reading would skip those
    // that look like white space. A file that does not open gives an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The header's bit depth and colour type (bytes 24 and 25 of the file).
std::pair<int, int> depthAndColourType(const std::filesystem::path& path) {
    const std::vector<unsigned char> bytes = readBytes(path);
    // No PNG header holds this pair, so a missing or cut-short file fails the comparison instead
    // of being indexed past its end.
    if (bytes.size() < 26) return {-1, -1};
    return {bytes[24], bytes[25]};
}

// A frame's pixels have a zero top byte, while png::read returns alpha there. Setting it to 255
// makes the two comparable: 0x010203 becomes 0xFF010203.
std::vector<std::uint32_t> opaque(const std::vector<std::uint32_t>& rgb) {
    std::vector<std::uint32_t> values;
    values.reserve(rgb.size());
    for (const std::uint32_t value : rgb) values.push_back(0xFF000000u | value);
    return values;
}

TEST(PngFileTest, AFrameOfTheSixteenColoursIsAFourBitPaletteImage) {
    NativeFrame frame{5, 4, {}};
    // Twenty pixels run through all sixteen colours and then repeat the first four. At four bits a
    // pixel, a row of five takes two and a half bytes, so the padding at a row's end is tried too.
    for (int i = 0; i < 20; ++i) frame.pixels.push_back(paletteRgb[static_cast<std::size_t>(i % 16)]);
    const auto path = outputFile("palette.png");
    ASSERT_TRUE(writePng(path.string(), frame));
    EXPECT_EQ(depthAndColourType(path), std::make_pair(4, 3));

    const auto picture = png::read(path.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 4);
    EXPECT_EQ(picture->pixels, opaque(frame.pixels));
}

TEST(PngFileTest, MoreThanSixteenColoursAreWrittenAsRgb) {
    NativeFrame frame{17, 1, {}};
    // The multiples 0 to 16 give seventeen different colours, from 0 to 0x102030, one more than a
    // four-bit palette can hold.
    for (std::uint32_t i = 0; i < 17; ++i) frame.pixels.push_back(0x010203u * i);
    const auto path = outputFile("rgb.png");
    ASSERT_TRUE(writePng(path.string(), frame));
    EXPECT_EQ(depthAndColourType(path), std::make_pair(8, 2));
    const auto picture = png::read(path.string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels, opaque(frame.pixels));
}

TEST(PngFileTest, TransparencyRoundTrips) {
    // The alphas are 0, 128, 255 and 31. Comparing whole values also shows that colours are not
    // scaled by alpha: the half-transparent red must come back as AA.
    const png::Picture picture{2, 2, {0x00000000u, 0x80AA0000u, 0xFFFFFFFFu, 0x1F0000AAu}};
    const auto path = outputFile("alpha.png");
    ASSERT_TRUE(png::writeWithAlpha(path.string(), picture));
    EXPECT_EQ(depthAndColourType(path), std::make_pair(8, 6));
    const auto read = png::read(path.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, picture.pixels);
}

TEST(PngFileTest, RefusesWhatCannotBeWrittenOrRead) {
    // Three by two needs six pixels and only three are given, so the size has to be checked
    // against the pixel count.
    EXPECT_FALSE(writePng(outputFile("short.png").string(), NativeFrame{3, 2, {0, 0, 0}}));
    EXPECT_FALSE(writePng(outputFile("empty.png").string(), NativeFrame{0, 0, {}}));
    EXPECT_FALSE(writePng((outputFile("no-such-folder") / "x.png").string(), NativeFrame{1, 1, {0}}));

    const auto notPng = outputFile("not-a-png.png");
    // The unnamed stream closes at the end of this statement, so the six bytes are in the file
    // before png::read opens it.
    std::ofstream(notPng) << "GIF89a";
    std::string reason;
    EXPECT_FALSE(png::read(notPng.string(), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_FALSE(png::read(outputFile("missing.png").string()));
}

TEST(PngFileTest, SavesAScreenUnderTheTestOutputFolder) {
    DisplayMemory memory;
    memory.pixels[0] = 15;
    // Pixels are stored row by row, x + 640 * y, so this is index 307199, the bottom right corner.
    memory.pixels[639 + 479 * 640] = 9;
    const std::string path = saveScreen(memory, testOutputDirectory, "PngFileTest/saved screen");
    ASSERT_FALSE(path.empty());
    // The slash and the space both become underscores; a slash left in would name a folder.
    EXPECT_EQ(std::filesystem::path(path).filename(), "PngFileTest_saved_screen.png");
    const auto picture = png::read(path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width, 640);
    ASSERT_EQ(picture->height, 480);
    EXPECT_EQ(picture->pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(picture->pixel(1, 0), 0xFF000000u);
    EXPECT_EQ(picture->pixel(639, 479), 0xFF5555FFu);
    // A screen of the palette compresses to a few kilobytes.
    EXPECT_LT(std::filesystem::file_size(path), 4096u);
}

}  // namespace
}  // namespace crossnumber::testing
