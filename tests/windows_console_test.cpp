// How the Windows program meets its console: which standard streams it takes from the console it
// was started from, and what each console control event ends it with. The stream rule is plain
// logic and is tested everywhere; the events are Windows' own and are tested in the Windows build.

#include "hosts/sdl/windows/Console.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "hosts/sdl/windows/QuitEvents.h"
#endif

namespace crossnumber {
namespace {

struct StreamsCase {
    bool outputGoesNowhere;
    bool errorGoesNowhere;
    StreamsFromParentConsole expected;
    bool attaches;
};

TEST(WindowsConsole, TakesFromTheParentConsoleOnlyTheStreamsThatGoNowhere) {
    const StreamsCase cases[] = {
        {false, false, {false, false}, false},  // both already go to a file, a pipe or a console
        {true, false, {true, false}, true},     // standard error redirected: output alone
        {false, true, {false, true}, true},     // standard output redirected: error alone
        {true, true, {true, true}, true},       // started from a console with nothing redirected
    };
    for (const StreamsCase& c : cases) {
        const StreamsFromParentConsole streams = streamsFromParentConsole(c.outputGoesNowhere, c.errorGoesNowhere);
        EXPECT_EQ(streams, c.expected) << "output nowhere " << c.outputGoesNowhere << ", error nowhere "
                                       << c.errorGoesNowhere;
        EXPECT_EQ(streams.any(), c.attaches) << "output nowhere " << c.outputGoesNowhere << ", error nowhere "
                                             << c.errorGoesNowhere;
    }
}

#ifdef _WIN32
TEST(WindowsConsole, ConsoleEventsEndTheProgramWithTheStatusOfTheirSignal) {
    struct EventCase {
        const char* name;
        unsigned long event;
        int exitStatus;  // 128 + the signal, as a program stopped from a terminal on Linux; 0: left to Windows
    };
    const EventCase cases[] = {
        {"Ctrl+C", CTRL_C_EVENT, 130},
        {"Ctrl+Break", CTRL_BREAK_EVENT, 130},
        {"console closed", CTRL_CLOSE_EVENT, 143},
        {"logging off", CTRL_LOGOFF_EVENT, 143},
        {"shutting down", CTRL_SHUTDOWN_EVENT, 143},
        {"an unknown event", 77, 0},
    };
    for (const EventCase& c : cases) {
        const int signal = quitSignalOfConsoleEvent(c.event);
        EXPECT_EQ(signal == 0 ? 0 : 128 + signal, c.exitStatus) << c.name;
    }
}
#endif

}  // namespace
}  // namespace crossnumber
