#pragma once

// Starting the program under test and waiting for its board, with the tests' assertions. Kept
// apart from SmokeCommon.h because gtest must come before Xlib, whose macros (None) clash with it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// Waits until the board's light-grey field shows at (600, 300), where the title screen has none.
inline ::testing::AssertionResult waitForBoard(const VirtualDisplay& display, Window window,
                                               const ColourCheck& matches = sameColour) {
    const auto board = display.waitForPicture(
        window, {600, 300, 1, 1}, [&](const Picture& p) { return matches(p.at(600, 300), lightGrey); },
        patience);
    if (board && matches(board->at(600, 300), lightGrey)) return ::testing::AssertionSuccess();
    if (!board) return ::testing::AssertionFailure() << "the window is gone";
    return ::testing::AssertionFailure() << "(600, 300) shows " << board->at(600, 300);
}

}  // namespace crossnumber::smoke
