#include "display/sdl/X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace crossnumber {

namespace {

int filterError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    // Xlib's default handler, found by setting no handler: Xlib keeps no other way to reach it.
    const XErrorHandler current = XSetErrorHandler(nullptr);
    const XErrorHandler fallback = XSetErrorHandler(current);
    return fallback(display, error);
}

}  // namespace

X11ErrorFilter::X11ErrorFilter() : previous_(reinterpret_cast<AnyFunction>(XSetErrorHandler(filterError))) {}

X11ErrorFilter::~X11ErrorFilter() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_)); }

}  // namespace crossnumber
