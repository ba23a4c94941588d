// The window host's filter of X errors, on a private X server: a message sent to a window that
// is gone no longer ends the process, and every other error still does, in one line; the
// handlers it found are given back.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>

#include "XSession.h"
#include "hosts/sdl/X11ErrorFilter.h"

namespace crossnumber::smoke {
namespace {

// Makes a window on its own connection, destroys it, then sends it a client message, as
// SDL's wake-up can reach the server after the window has gone; the error comes back at the sync.
void messageAGoneWindow(const std::string& displayName) {
    Display* const connection = XOpenDisplay(displayName.c_str());
    if (connection == nullptr) std::_Exit(3);
    const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(connection, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
}

// Another request on a window that is gone.
void mapAGoneWindow(const std::string& displayName) {
    Display* const connection = XOpenDisplay(displayName.c_str());
    if (connection == nullptr) std::_Exit(3);
    const Window window = XCreateSimpleWindow(connection, DefaultRootWindow(connection), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(connection, window);
    XMapWindow(connection, window);
    XSync(connection, False);
    XCloseDisplay(connection);
}

class X11ErrorFilterTest : public ::testing::Test {
protected:
    VirtualDisplay display_;
};

TEST_F(X11ErrorFilterTest, MessageToAGoneWindowNoLongerEndsTheProcess) {
    const std::string name = display_.name();
    // Without the filter, Xlib's own handler ends the process: the fault the filter is for.
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            messageAGoneWindow(name);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), "BadWindow");
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            const X11ErrorFilter filter;
            messageAGoneWindow(name);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(X11ErrorFilterTest, EveryOtherErrorStillEndsTheProcessInOneLine) {
    const std::string name = display_.name();
    EXPECT_EXIT(
        {
            XSetErrorHandler(nullptr);
            const X11ErrorFilter filter;
            mapAGoneWindow(name);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1), ::testing::MatchesRegex("crossnumber: the window is gone[^\n]*BadWindow[^\n]*\n"));
}

TEST(X11ErrorFilter, GivesThePreviousHandlerBackAtItsEnd) {
    const auto previous = [](Display*, XErrorEvent*) { return 0; };
    const XErrorHandler before = XSetErrorHandler(previous);
    {
        const X11ErrorFilter filter;
        EXPECT_NE(XSetErrorHandler(nullptr), static_cast<XErrorHandler>(previous));
    }
    // The filter's end restored the handler it found, whatever was set meanwhile.
    EXPECT_EQ(XSetErrorHandler(before), static_cast<XErrorHandler>(previous));
}

TEST(X11ErrorFilter, GivesThePreviousConnectionHandlerBackAtItsEnd) {
    const auto previous = [](Display*) { return 0; };
    const XIOErrorHandler before = XSetIOErrorHandler(previous);
    {
        const X11ErrorFilter filter;
        EXPECT_NE(XSetIOErrorHandler(nullptr), static_cast<XIOErrorHandler>(previous));
    }
    EXPECT_EQ(XSetIOErrorHandler(before), static_cast<XIOErrorHandler>(previous));
}

}  // namespace
}  // namespace crossnumber::smoke
