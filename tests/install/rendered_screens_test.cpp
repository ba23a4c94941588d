// The README's screen images as tools/render_screens draws them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "PngFile.h"
#include "machine/Font8x16.h"
#include "support/PngWriter.h"

namespace crossnumber::testing {
namespace {

constexpr std::uint32_t opaqueYellow = 0xFFFFFF55u;
constexpr std::uint32_t opaqueBlack = 0xFF000000u;

TEST(RenderedScreens, TitleScreenShowsItsPromptInYellow) {
    const auto folder = std::filesystem::path(testOutputDirectory) / "rendered-screens";
    // Clears what an earlier run drew, so that the images found below must come from this one.
    std::filesystem::remove_all(folder);
    // The quotes keep a path with spaces as one argument when the shell splits the command.
    const std::string command = std::string("'") + CROSSNUMBER_RENDER_SCREENS + "' '" + folder.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"board.png", "solution-view.png", "closing-screen.png"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    std::string error;
    const auto title = png::read((folder / "title-screen.png").string(), &error);
    ASSERT_TRUE(title) << error;
    ASSERT_EQ(title->width, 640);
    ASSERT_EQ(title->height, 480);
    // "Press Any Key..." from row 30, column 50: each glyph's pixels yellow, the rest of its cell black.
    constexpr std::string_view prompt = "Press Any Key...";
    // The mismatches are counted and reported once, since the sixteen cells hold 2048 pixels and a
    // shifted prompt would otherwise print a failure for a great many of them.
    int wrong = 0;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        const Glyph& glyph = font8x16[static_cast<unsigned char>(prompt[i])];
        // Text columns count from 1 and cells are 8 pixels wide, so column 50 starts at 8 * 49 =
        // 392. Likewise row 30 starts at 16 * 29 = 464, the y offset used below.
        const int left = 8 * (49 + static_cast<int>(i));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) {
                // A glyph has one byte for each of its 16 rows with the leftmost pixel in the
                // highest bit: x = 0 tests bit 7 and x = 7 tests bit 0.
                const bool set = (glyph[static_cast<std::size_t>(y)] >> (7 - x) & 1U) != 0;
                wrong += title->pixel(left + x, 464 + y) != (set ? opaqueYellow : opaqueBlack) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels of the prompt's cells that differ from the yellow glyphs on black";
}

}  // namespace
}  // namespace crossnumber::testing
