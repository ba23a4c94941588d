#pragma once

// Starting the program under test and waiting for its board, with the tests' assertions. Kept
// apart from SmokeCommon.h because gtest must come before Xlib, whose macros (None) clash with it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {

// Starts the program on the display with these arguments and finds its window.
inline void startProgramOn(const VirtualDisplay& display, const std::vector<std::string>& arguments,
                           std::optional<ChildProcess>& process, std::optional<Window>& window) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    process.emplace(argv, programEnvironment(display.environment()));
    window = display.findWindow(title, windowStartTimeout);
    ASSERT_TRUE(window) << "no window named \"" << title << "\"; stderr: " << process->standardError();
}

// Whether a colour read back shows the one wanted; displays of few bits a pixel come near only.
using ColourCheck = std::function<bool(const Colour& seen, const Colour& wanted)>;
inline bool sameColour(const Colour& seen, const Colour& wanted) { return seen == wanted; }

// Waits until the board is drawn whole, at scale 1: its light-grey field at (600, 300), where
// the title screen has none, and the cursor's yellow underline under the first open cell (x 80
// to 88 on line 114), which the board draws last. A frame can go out while the board is drawn.
inline ::testing::AssertionResult waitForBoard(const VirtualDisplay& display, Window window,
                                               const ColourCheck& matches = sameColour) {
    const Rect area{80, 114, 521, 187};
    const auto drawn = [&](const Picture& p) {
        bool underline = true;
        for (int x = 80; x <= 88; ++x) underline = underline && matches(p.at(x, 114), yellow);
        return matches(p.at(600, 300), lightGrey) && underline;
    };
    const auto board = display.waitForPicture(window, area, drawn, patience);
    if (board && drawn(*board)) return ::testing::AssertionSuccess();
    if (!board) return ::testing::AssertionFailure() << "the window is gone";
    return ::testing::AssertionFailure() << "(600, 300) shows " << board->at(600, 300) << ", (80, 114) "
                                         << board->at(80, 114);
}

// The whole window as it shows now; nothing when it is gone.
inline std::optional<Picture> wholeWindow(const VirtualDisplay& display, Window window) {
    const auto size = display.windowSize(window);
    if (!size) return std::nullopt;
    return display.capture(window, {0, 0, size->width, size->height});
}

// Captures the whole window until `difference` finds none, at most `timeout`; the last
// difference found, or empty.
inline std::string waitForWindowDifference(const VirtualDisplay& display, Window window,
                                           const std::function<std::string(const Picture&)>& difference,
                                           Milliseconds timeout = patience) {
    std::string last = "no picture of the window";
    (void)eventually(
        [&] {
            const auto picture = wholeWindow(display, window);
            if (picture) last = difference(*picture);
            return picture && last.empty();
        },
        timeout);
    return last;
}

// Waits until the window's picture has changed `changes` times, as the title's prompt and the
// closing screen's cursor do when they blink: the program has then gone round its loop, taking
// the keys sent before. Whether it did.
inline bool waitForChanges(const VirtualDisplay& display, Window window, int changes) {
    std::optional<Picture> last = wholeWindow(display, window);
    int seen = 0;
    return eventually(
        [&] {
            const auto now = wholeWindow(display, window);
            if (now && last && now->pixels != last->pixels) ++seen;
            if (now) last = now;
            return seen >= changes;
        },
        patience);
}

// A failed test leaves the window's last picture beside the test output, named by the test.
inline void keepLastPictureOfAFailure(const VirtualDisplay& display, std::optional<Window> window,
                                      const std::string& prefix) {
    if (!::testing::Test::HasFailure() || !window) return;
    const auto last = wholeWindow(display, *window);
    if (!last) return;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::create_directories(CROSSNUMBER_TEST_OUTPUT_DIR);
    std::string name = prefix + info->name() + ".png";
    for (char& c : name) c = c == '/' ? '-' : c;
    const std::string path = std::string(CROSSNUMBER_TEST_OUTPUT_DIR) + "/" + name;
    if (writePng(*last, path)) std::cerr << "the window's last picture: " << path << "\n";
}

}  // namespace crossnumber::smoke
