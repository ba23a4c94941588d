#include "hosts/sdl/X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <array>
#include <cstdlib>
#include <iostream>

namespace crossnumber {

namespace {

int filterError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    // Any other error ends the process, as Xlib's default handler would, but in one line
    // instead of its dump. A handler may not talk to the server, so the program cannot go on.
    std::array<char, 160> text{};
    XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        std::cerr << "crossnumber: the window is gone, destroyed by another program (X error: " << text.data() << ")\n";
    } else {
        std::cerr << "crossnumber: the X server refused a request (X error: " << text.data() << ", request "
                  << static_cast<int>(error->request_code) << ")\n";
    }
    std::cerr.flush();
    std::_Exit(1);
}

// The connection to the server broke (the server ended, or its display was closed): Xlib
// cannot go on with it, and the process ends with status 1, saying so in the program's words.
int connectionLost(Display* display) {
    const char* const name = display != nullptr ? DisplayString(display) : nullptr;
    std::cerr << "crossnumber: the connection to the X server" << (name != nullptr ? " of display " : "")
              << (name != nullptr ? name : "") << " was lost; the window is gone\n";
    std::cerr.flush();
    std::_Exit(1);
}

}  // namespace

X11ErrorFilter::X11ErrorFilter()
    : previous_(reinterpret_cast<AnyFunction>(XSetErrorHandler(filterError))),
      previousConnectionLost_(reinterpret_cast<AnyFunction>(XSetIOErrorHandler(connectionLost))) {}

X11ErrorFilter::~X11ErrorFilter() {
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previousConnectionLost_));
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
}

}  // namespace crossnumber
