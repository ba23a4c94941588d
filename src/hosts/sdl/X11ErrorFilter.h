#pragma once

namespace crossnumber {

// While it lives, one harmless X error no longer ends the process. SDL's X11 driver wakes its
// own waiting thread by a message to the window sent on a second connection to the server;
// when the program ends on a key, the server can take that message only after the window is
// gone, and Xlib's default handler would then end the process with status 1 (BadWindow on
// SendEvent) while SDL closes that connection. Every other X error ends the process with status 1
// as Xlib's default handler does, but says so in one line on standard error instead of a dump:
// the usual one is the window destroyed by another program (xdotool windowclose, xkill's kin).
// A lost connection (the server ended) also ends it with status 1 in one line of its own.
// Made before SDL starts its video, so that SDL's own handler passes errors on to this one.
class X11ErrorFilter {
public:
    X11ErrorFilter();
    ~X11ErrorFilter();
    X11ErrorFilter(const X11ErrorFilter&) = delete;
    X11ErrorFilter& operator=(const X11ErrorFilter&) = delete;

private:
    using AnyFunction = void (*)();
    AnyFunction previous_ = nullptr;  // the handlers before these, restored at the end
    AnyFunction previousConnectionLost_ = nullptr;
};

}  // namespace crossnumber
