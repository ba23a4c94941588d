// GLIMMET Crossnumber: a 5 x 5 number puzzle in a window.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "hosts/core/GameRun.h"
#include "hosts/core/Journal.h"
#include "hosts/sdl/LocalTime.h"
#include "hosts/sdl/QuitSignals.h"
#include "hosts/sdl/SdlHost.h"
#include "hosts/sdl/WindowOptions.h"
#ifdef _WIN32
// SDL's entry point for Windows programs calls this main (the header renames it) with the
// command line in UTF-8.
#include <SDL_main.h>

#include "hosts/sdl/windows/Console.h"
#endif

namespace {

// The window's class (X11) and application id (Wayland) name the desktop entry, so that the
// desktop shows the entry's name and icon for the window; a value the player set stays.
void nameTheWindowAfterTheDesktopEntry() {
#ifndef _WIN32
    setenv("SDL_VIDEO_X11_WMCLASS", CROSSNUMBER_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", CROSSNUMBER_APP_ID, 0);
#endif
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

// Today's date on the local calendar, which says which puzzle is the day's.
crossnumber::CalendarDate localDate() {
    const std::tm local = crossnumber::localCalendarTime(std::time(nullptr));
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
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
#ifdef _WIN32
    useParentConsole();
#endif
    const ParsedOptions parsed = parseWindowOptions(argc, argv);
    if (const auto* exit = std::get_if<OptionsExit>(&parsed)) return finishEarly(*exit);
    const WindowOptions& options = *std::get_if<WindowOptions>(&parsed);
    StartChoice start;
    try {
        start = chooseStart(StartRequest{options.puzzleId, options.daily, options.dailyDate}, localDate());
        if (!start.start) return finishEarly(OptionsExit{2, OutputStream::StandardError, "crossnumber: " + start.error + "\n"});
    } catch (const std::exception& error) {
        std::cerr << "crossnumber: " << error.what() << '\n';
        return 1;
    }
    // Only now: an early exit's text still fails on a closed stream and says so.
    openClosedStandardStreams();
    nameTheWindowAfterTheDesktopEntry();
    int status = 0;
    try {
        SdlHost window(options);
        const QuitSignalRecorder signals;  // SDL's handlers are in place once the host has started
        // Undo and redo replay what the game read within this run; nothing is kept after it.
        Journal journal(JournalRecord{*start.start, {}, {}});
        SessionEvents events;
        events.puzzleDealt = [&window](const std::string& id, int dailyNumber) { window.showPuzzle(id, dailyNumber); };
        events.answerHolds = [&window](bool holds) { window.showAnswerHolds(holds); };
        status = runGame(window.host(), &journal, std::move(events));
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
