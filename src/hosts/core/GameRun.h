#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hosts/core/HostCore.h"
#include "hosts/core/Journal.h"
#include "puzzle/DailyPuzzle.h"

namespace crossnumber {

// Thrown from within the game's flow (by a host command's handler, from a key read) to unwind
// the running game; runGame then starts a fresh one on the same host core.
struct GameRestart {};

// The first puzzle a command line asks for: a puzzle id, or a day's puzzle (a date written
// YYYY-MM-DD, or none: today's).
struct StartRequest {
    std::optional<std::string> puzzleId;
    bool daily = false;
    std::optional<std::string> dailyDate;
};

struct StartChoice {
    std::optional<JournalStart> start;  // set when the request is good
    std::string error;                  // otherwise one line saying why not
};

[[nodiscard]] StartChoice chooseStart(const StartRequest& request, const CalendarDate& today);

// What a run of games on a journal tells its platform, each where one is set.
struct SessionEvents {
    // A puzzle was dealt: its id, and its daily number (0 when it is not a day's puzzle).
    std::function<void(const std::string& id, int dailyNumber)> puzzleDealt;
    // The board's digits add up (every open cell holds one, every total holds), or no longer do.
    std::function<void(bool holds)> answerHolds;
    std::function<void()> solutionOpened;
    // The journal's text after an input, once what it led to has been read.
    std::function<void(const std::string& text)> journalChanged;
    // A journal or a start could not be used: one line saying why. The game then starts afresh
    // from the clock with nothing replayed.
    std::function<void(const std::string& reason)> refused;
    // Undo, redo and a refused replay need a fresh game on this journal text (empty: from the
    // clock). Where this is set the platform makes it (and this run says nothing more); unset,
    // the run unwinds its game and starts the fresh one itself.
    std::function<void(const std::string& text)> restart;
};

// Builds the game on the host core (its screen and keyboard services and the GameController),
// hands the core the game's view of itself (screen text, announcements, the title screen) and
// runs it until the program ends: the exit status. A GameRestart starts the game afresh.
// With a journal, the game's reads go into it, its recorded reads are replayed first, its start
// deals the first puzzle, and undo and redo (host commands) restart the game on it.
[[nodiscard]] int runGame(HostCore& host, Journal* journal = nullptr, SessionEvents events = {});

}  // namespace crossnumber
