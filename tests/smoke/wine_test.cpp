// The Windows program under Wine, where it differs from the Linux one or shows its own side:
// --scale sizes the window in the display's pixels, and its text lines end in "\r\n".

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

class WineProgramTest : public ::testing::Test {
protected:
    // A failed test leaves the window's last picture beside the test output.
    void TearDown() override {
        if (!HasFailure() || !window_) return;
        const auto size = display_.windowSize(*window_);
        const auto last = size ? display_.capture(*window_, {0, 0, size->width, size->height}) : std::nullopt;
        if (!last) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::filesystem::create_directories(CROSSNUMBER_TEST_OUTPUT_DIR);
        const std::string path = std::string(CROSSNUMBER_TEST_OUTPUT_DIR) + "/wine-" + info->name() + ".png";
        if (writePng(*last, path)) std::cerr << "the window's last picture: " << path << "\n";
    }

    void start(const std::vector<std::string>& arguments) {
        ASSERT_NO_FATAL_FAILURE(startProgramOn(display_, arguments, process_, window_));
    }

    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;
};

TEST_F(WineProgramTest, ScaleTwoDoublesTheWindowAndThePicture) {
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "2", "--integer-scaling"}));
    EXPECT_TRUE(eventually([&] { return display_.windowSize(*window_) == Size{1280, 960}; }, patience))
        << "window size " << display_.windowSize(*window_).value_or(Size{});
    // The title screen's white outer frame at x 0, its blue band at x 6 and the white inner
    // frame at x 12, each picture pixel two window pixels wide; waited for whole, since a frame
    // can go out while the title is drawn.
    const auto framed = [](const Picture& p) {
        return p.at(0, 480) == white && p.at(1, 480) == white && p.at(12, 480) == blue && p.at(13, 480) == blue &&
               p.at(24, 480) == white && p.at(25, 480) == white;
    };
    const auto title = display_.waitForPicture(*window_, {0, 480, 26, 1}, framed, patience);
    ASSERT_TRUE(title && title->at(0, 480) == white)
        << "the title screen did not show: " << (title ? title->at(0, 480) : Colour{}) << " at (0, 480)";
    EXPECT_EQ(title->at(1, 480), white);
    EXPECT_EQ(title->at(12, 480), blue);
    EXPECT_EQ(title->at(13, 480), blue);
    EXPECT_EQ(title->at(24, 480), white);
    EXPECT_EQ(title->at(25, 480), white);
    display_.requestClose(*window_);
    const auto status = process_->wait(patience);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 0);
}

TEST_F(WineProgramTest, TooLargeAScaleIsReducedToFitTheDesktop) {
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "8"}));
    EXPECT_TRUE(eventually([&] { return display_.windowSize(*window_) == Size{1280, 960}; }, patience))
        << "window size " << display_.windowSize(*window_).value_or(Size{});
    EXPECT_TRUE(withLinuxLineEnds(process_->standardError()).starts_with("crossnumber: --scale 8 does not fit the desktop ("))
        << "stderr: '" << process_->standardError() << "'";
    display_.requestClose(*window_);
    EXPECT_TRUE(process_->wait(patience));
}

TEST(WineProgram, TextLinesEndAsOnWindows) {
    const auto result = runCommand({program, "--version"}, cleanEnvironment(), 30s);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 0);
    EXPECT_EQ(result->output, std::string("crossnumber ") + CROSSNUMBER_VERSION + "\r\n");
}

}  // namespace
}  // namespace crossnumber::smoke
