// The window program as a desktop program: ended from a terminal by SIGINT or SIGTERM it exits
// with 128 + the signal; its window carries the program's icon and names its desktop entry; a
// --scale larger than the desktop is reduced to the largest that fits; closed standard streams
// do not disturb it.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ProgramStart.h"
#include "SmokeCommon.h"
#include "XSession.h"

namespace crossnumber::smoke {
namespace {

class DesktopTest : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& arguments) {
        ASSERT_NO_FATAL_FAILURE(startProgramOn(display_, arguments, process_, window_));
        // The first picture comes once the program runs, its signal handlers in place.
        const auto first = display_.waitForPicture(
            *window_, {0, 240, 1, 1}, [](const Picture& p) { return p.at(0, 240) == white; }, patience);
        ASSERT_TRUE(first && first->at(0, 240) == white) << "the title screen did not show";
    }

    VirtualDisplay display_;
    std::optional<ChildProcess> process_;
    std::optional<Window> window_;
};

// Whether the process ignores the signal, as /proc/PID/status lists it: the signals ignored
// are a mask in hex, bit n - 1 for signal n.
std::optional<bool> ignores(int pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("SigIgn:")) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (signal - 1) & 1U) != 0;
    }
    return std::nullopt;
}

struct SignalCase {
    std::string name;
    int signal;
    bool atClosingScreen;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class QuitSignalTest : public DesktopTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignalTest, ExitsWith128PlusTheSignal) {
    const SignalCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "1"}));
    if (c.atClosingScreen) {
        ASSERT_TRUE(display_.pressKeys(*window_, {"space"}));
        ASSERT_TRUE(waitForBoard(display_, *window_)) << "no board";
        ASSERT_TRUE(display_.pressKeys(*window_, {"q"}));
        const auto closing = display_.waitForPicture(
            *window_, {600, 300, 1, 1}, [](const Picture& p) { return p.at(600, 300) != lightGrey; }, patience);
        ASSERT_TRUE(closing && closing->at(600, 300) != lightGrey) << "no closing screen";
    }
    ASSERT_EQ(::kill(process_->pid(), c.signal), 0);
    const auto status = process_->wait(patience);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 128 + c.signal) << "stderr: " << process_->standardError();
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         ::testing::Values(SignalCase{"InterruptOnTheTitleScreen", SIGINT, false},
                                           SignalCase{"TerminateOnTheTitleScreen", SIGTERM, false},
                                           SignalCase{"InterruptOnTheClosingScreen", SIGINT, true}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

TEST_F(DesktopTest, ClosingTheWindowAfterASignalWasIgnoredStaysZero) {
    // A background job of a shell starts with SIGINT ignored; it stays ignored.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGINT, &ignore, &previous), 0);
    start({"--scale", "1"});  // the child inherits the ignored signal
    sigaction(SIGINT, &previous, nullptr);
    ASSERT_FALSE(HasFatalFailure());
    // Ignored, a signal is dropped as it is sent: it cannot end the program later.
    EXPECT_EQ(ignores(process_->pid(), SIGINT), true) << "the program no longer ignores SIGINT";
    ASSERT_EQ(::kill(process_->pid(), SIGINT), 0);
    EXPECT_TRUE(process_->running()) << "an ignored SIGINT ended the program";
    display_.requestClose(*window_);
    const auto status = process_->wait(patience);
    ASSERT_TRUE(status) << "the program did not end";
    EXPECT_EQ(*status, 0) << "stderr: " << process_->standardError();
}

TEST_F(DesktopTest, WindowCarriesTheProgramsIcon) {
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "1"}));
    Display* connection = display_.connection();
    const Atom icon = XInternAtom(connection, "_NET_WM_ICON", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(connection, *window_, icon, 0, 2 + 64 * 64, False, XA_CARDINAL, &type, &format,
                                 &items, &remaining, &data),
              Success);
    ASSERT_NE(data, nullptr) << "no _NET_WM_ICON";
    const auto* values = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    ASSERT_GE(items, 2u);
    EXPECT_EQ(values[0], 64u);
    EXPECT_EQ(values[1], 64u);
    ASSERT_EQ(items, 2u + 64u * 64u);
    // The red letter fills the middle; the cut corner is transparent.
    const auto pixel = [&](int x, int y) { return values[2 + static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)] & 0xFFFFFFFFu; };
    EXPECT_EQ(pixel(10, 10), 0xFFAA0000u);
    EXPECT_EQ(pixel(0, 0) >> 24, 0u);
    XFree(data);
}

TEST_F(DesktopTest, WindowClassNamesTheDesktopEntry) {
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "1"}));
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(display_.connection(), *window_, &hint), 0);
    EXPECT_STREQ(hint.res_class, "games.fjordwick.Crossnumber");
    XFree(hint.res_name);
    XFree(hint.res_class);
}

TEST_F(DesktopTest, TooLargeAScaleIsReducedToFitTheDesktop) {
    // The virtual screen is 1280 x 1024: scale 2 is the largest that fits.
    ASSERT_NO_FATAL_FAILURE(start({"--scale", "8"}));
    EXPECT_TRUE(eventually([&] { return display_.windowSize(*window_) == Size{1280, 960}; }, patience))
        << "window size " << display_.windowSize(*window_).value_or(Size{});
    EXPECT_EQ(process_->standardError(),
              "crossnumber: --scale 8 does not fit the desktop (1280x1024 usable); using --scale 2\n");
}

// Started with standard error closed (`2>&-`), the program must not let its connection to
// the X server take descriptor 2: the notice of the reduced scale would go into the connection.
// The window appears and SIGTERM still ends the program.
TEST_F(DesktopTest, ClosedStandardErrorLeavesTheXConnectionAlone) {
    process_.emplace(std::vector<std::string>{program, "--scale", "8"}, programEnvironment(display_.environment()),
                     std::nullopt, ChildError::closed);
    window_ = display_.findWindow(title, patience);
    ASSERT_TRUE(window_) << "no window with standard error closed";
    const auto first = display_.waitForPicture(
        *window_, {0, 240, 1, 1}, [](const Picture& p) { return p.at(0, 240) == white; }, patience);
    EXPECT_TRUE(first && first->at(0, 240) == white) << "the title screen did not show";
    EXPECT_TRUE(eventually([&] { return display_.windowSize(*window_) == Size{1280, 960}; }, patience));
    ASSERT_EQ(::kill(process_->pid(), SIGTERM), 0);
    const auto status = process_->wait(patience);
    ASSERT_TRUE(status) << "SIGTERM did not end the program";
    EXPECT_EQ(*status, 128 + SIGTERM);
}

}  // namespace
}  // namespace crossnumber::smoke
