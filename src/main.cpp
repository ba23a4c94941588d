// GLIMMET Crossnumber: a 5 x 5 number puzzle in a window.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <variant>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "hosts/sdl/QuitSignals.h"
#include "hosts/sdl/SdlHost.h"
#include "hosts/sdl/WindowOptions.h"
#include "game/GameController.h"

namespace {

// The window's class (X11) and application id (Wayland) name the desktop entry, so that the
// desktop shows the entry's name and icon for the window; a value the player set stays.
void nameTheWindowAfterTheDesktopEntry() {
    setenv("SDL_VIDEO_X11_WMCLASS", CROSSNUMBER_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", CROSSNUMBER_APP_ID, 0);
}

// A standard stream the program was started without (`2>&-`) is opened on /dev/null. Otherwise
// the first file opened, the connection to the display, would take its number, and a later
// write to that stream would go into the connection.
void openClosedStandardStreams() {
#ifndef _WIN32
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
#endif
}

// Prints the text of an early exit; a failed write (a full disk, a closed pipe) is an error
// of its own, reported on standard error.
int finishEarly(const crossnumber::OptionsExit& exit) {
    std::FILE* stream = exit.stream == crossnumber::OutputStream::StandardError ? stderr : stdout;
    errno = 0;
    const bool written = std::fputs(exit.text.c_str(), stream) >= 0 && std::fflush(stream) == 0 && std::ferror(stream) == 0;
    if (written) return exit.status;
    const int reason = errno;
    if (stream != stderr) {
        std::fprintf(stderr, "crossnumber: cannot write to standard output%s%s\n", reason != 0 ? ": " : "",
                     reason != 0 ? std::strerror(reason) : "");
    }
    return exit.status != 0 ? exit.status : 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace crossnumber;
    const ParsedOptions parsed = parseWindowOptions(argc, argv);
    if (const auto* exit = std::get_if<OptionsExit>(&parsed)) return finishEarly(*exit);
    // Only now: an early exit's text still fails on a closed stream and says so.
    openClosedStandardStreams();
    nameTheWindowAfterTheDesktopEntry();
    int status = 0;
    try {
        SdlHost host(std::get<WindowOptions>(parsed));
        const QuitSignalRecorder signals;  // SDL's handlers are in place once the host has started
        ScreenServices screen(host);
        KeyboardServices keyboard(host, screen);
        GameController game(screen, keyboard);
        game.run();
    } catch (const ProgramEnd& end) {
        status = end.status;
    } catch (const HostUnavailable& unavailable) {
        std::cerr << "crossnumber: cannot open a window: " << unavailable.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        std::cerr << "crossnumber: out of memory\n";
        return 1;
    }
    // Ended by SIGINT or SIGTERM (which SDL turns into a quit): 128 + the signal, as a shell expects.
    return exitStatusAfterQuitSignals(status);
}
