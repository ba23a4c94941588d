// Windows has no SIGINT or SIGTERM from outside: a console sends control events instead. While
// the recorder lives, Ctrl+C and Ctrl+Break in the console the program started from count as
// SIGINT, and closing that console (or logging off, or shutting down) as SIGTERM. Each ends the
// program as closing its window does, and the program exits with 128 + the signal, as on Linux.

#include <windows.h>

#include <SDL.h>

#include <atomic>
#include <csignal>

#include "hosts/sdl/QuitSignals.h"
#include "hosts/sdl/windows/QuitEvents.h"

namespace crossnumber {

namespace {

// The handler runs on a thread of its own, which Windows starts for each event.
std::atomic<int> firstSignal{0};

}  // namespace

int quitSignalOfConsoleEvent(unsigned long event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            return SIGINT;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            return SIGTERM;
        default:
            return 0;
    }
}

namespace {

BOOL WINAPI onConsoleEvent(DWORD event) {
    const int number = quitSignalOfConsoleEvent(event);
    if (number == 0) return FALSE;
    int none = 0;
    firstSignal.compare_exchange_strong(none, number);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Windows ends the process as soon as this returns from a closing console; waiting here
    // lets the program end first, with its own status (Windows still ends it after some seconds).
    if (number == SIGTERM) Sleep(10'000);
    return TRUE;
}

}  // namespace

QuitSignalRecorder::QuitSignalRecorder() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

QuitSignalRecorder::~QuitSignalRecorder() { SetConsoleCtrlHandler(onConsoleEvent, FALSE); }

int recordedQuitSignal() { return firstSignal.load(); }

int exitStatusAfterQuitSignals(int status) {
    const int signal = recordedQuitSignal();
    return signal != 0 ? 128 + signal : status;
}

}  // namespace crossnumber
