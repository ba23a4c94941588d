/*
 * Picks the first puzzle from a request and runs games on one host, each fresh game taking the
 * place of the last. A Session outlives the games, while a Game owns the services, the controller
 * and the announcer and ties them to the host and the journal through callbacks. Those callbacks
 * run inside the game's own flow, so a restart either throws GameRestart up to runGame() or is
 * handed to the platform, after which the retired run stays silent. ProgramEnd ends the loop with
 * the exit status.
 */
#include "hosts/core/GameRun.h"

#include <cstdlib>
#include <utility>

#include "game/AnswerCheck.h"
#include "game/GameController.h"
#include "game/ScreenSpeech.h"
#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "puzzle/PuzzleId.h"

namespace crossnumber {

namespace {

// What the run keeps across the games it starts.
struct Session {
    HostCore& host;
    // Null for a run without a journal: startJournal() is then skipped, and answerHolds is the
    // only event told.
    Journal* journal;
    SessionEvents events;
    // The last answer told to the platform. It is kept across restarts, so an undo from a solved
    // board still reports that the answer no longer holds.
    bool holdsSaid = false;
    bool retired = false;  // a fresh game was asked of the platform: this run says nothing more

    // Starts a fresh game on `record`.
    void restartWith(JournalRecord record) {
        if (events.restart) {
            // A record with no inputs and a default start is passed as empty text, which asks for
            // a game from the clock.
            const std::string text = record.reads.inputs.empty() && record.start == JournalStart{} ? std::string{}
                                                                                                   : journalText(record);
            // Set before the call, so that nothing this run does during or after it reaches the
            // platform.
            retired = true;
            events.restart(text);
            return;
        }
        *journal = std::move(record);
#if __cpp_exceptions
        // The journal already holds the new record, from which the next Game takes its start. The
        // throw unwinds the current one.
        throw GameRestart{};
#else
        std::abort();  // built without exceptions (the page), the platform makes every restart
#endif
    }

    void refuse(const std::string& reason) {
        if (!retired && events.refused) events.refused(reason);
    }
};

// One game on the host; the core forgets the game's view when the game goes.
struct Game {
    // The members are all built before this body runs, so the callbacks can use them. They hold
    // this object's address.
    explicit Game(Session& session) : session(session), host(session.host) {
        host.gameStarting();
        host.setGameView({
            [this](const DisplayMemory& display) { return screenTextLines(display, controller.phase()); },
            [this](const DisplayMemory& display) { return announcer.screenChanged(display, controller); },
            [this] { return controller.phase() == GamePhase::Title; },
            [this](const DisplayMemory& display) { noteAnswer(display); },
            [this]() -> std::optional<CloseUp> {
                const std::optional<CloseUpOffer> offer = closeUpOffer(controller.phase());
                if (!offer) return std::nullopt;
                const PixelBox& box = offer->box;
                // The box includes both corners, hence the 1: from 10 to 19 is 10 pixels wide.
                return CloseUp{{box.left, box.top, box.right - box.left + 1, box.bottom - box.top + 1}, offer->smallestCellSide};
            },
        });
        if (session.journal != nullptr) startJournal(*session.journal);
    }
    // Takes back the callbacks that point into this object, since the host lives on into the next
    // game.
    ~Game() {
        host.setGameView({});
        host.setReadings(nullptr);
        host.setCommandHandler({});
    }
    // A copy would leave the callbacks pointing at the first object; this rules out moving too.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void startJournal(Journal& journal) {
        const JournalStart& start = journal.start();
        std::optional<PuzzleDeal> first;
        // A daily number goes before a puzzle id. With neither, first stays empty and the clock
        // deals.
        if (start.dailyNumber > 0) {
            first = dailyDeal(start.dailyNumber);
        } else if (!start.puzzleId.empty()) {
            PuzzleIdReading reading = readPuzzleId(start.puzzleId);
            if (!reading.deal) {
                // Nothing recorded after a start that deals no puzzle means anything.
                session.refuse("journal refused: " + reading.error);
                // The emptied journal goes on with this same game, now dealt from the clock, so no
                // restart is needed.
                journal = JournalRecord{};
            }
            first = std::move(reading.deal);
        }
        if (first) controller.dealFirstPuzzleFrom(*first);
        // Copied, because the observer is called long after this function has returned.
        const int dailyNumber = start.dailyNumber;
        controller.onPuzzleDealt([this, dailyNumber](const PuzzleDeal& deal) {
            if (session.retired || !session.events.puzzleDealt) return;
            // The count is still 0 while the first puzzle is being dealt, so only that one carries
            // the daily number; later puzzles report 0.
            session.events.puzzleDealt(puzzleIdOf(deal), controller.puzzlesDealt() == 0 ? dailyNumber : 0);
        });
        controller.onSolutionShown([this] {
            if (!session.retired && session.events.solutionOpened) session.events.solutionOpened();
        });
        journal.onChanged([this](const std::string& text) {
            if (!session.retired && session.events.journalChanged) session.events.journalChanged(text);
        });
        journal.onReplayFailed([this](const std::string& reason) {
            // The reason goes first: restartWith() may retire the run, and refuse() is silent
            // after that.
            session.refuse(reason);
            session.restartWith(JournalRecord{});
        });
        journal.beginReplay(&screen.memory());
        host.setReadings(&journal);
        host.setCommandHandler([this, &journal](HostCommand command) {
            if (session.retired) return;
            // Gives no record when there is nothing to undo or redo, and the command then does
            // nothing.
            std::optional<JournalRecord> next = command == HostCommand::Undo ? journal.undone() : journal.redone();
            if (next) session.restartWith(std::move(*next));
        });
    }

    void noteAnswer(const DisplayMemory& display) {
        const bool holds = answerHolds(display, controller.phase());
        // Told only on a change. holdsSaid starts false, so an unfinished first board reports
        // nothing.
        if (holds == session.holdsSaid || session.retired) return;
        session.holdsSaid = holds;
        if (session.events.answerHolds) session.events.answerHolds(holds);
    }

    Session& session;
    HostCore& host;
    // The order of these members matters: the keyboard is built on the screen, and the controller
    // on both.
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController controller{screen, keyboard};
    ScreenAnnouncer announcer;
};

}  // namespace

// A puzzle id wins over a daily request, and a date counts only when daily is set.
StartChoice chooseStart(const StartRequest& request, const CalendarDate& today) {
    if (request.puzzleId) {
        const PuzzleIdReading reading = readPuzzleId(*request.puzzleId);
        if (!reading.deal) return StartChoice{std::nullopt, reading.error};
        // The id is written anew from the deal that was read, not copied from the request.
        return StartChoice{JournalStart{puzzleIdOf(*reading.deal), 0}, {}};
    }
    if (!request.daily) return StartChoice{JournalStart{}, {}};
    int number = dailyNumberOf(today);
    if (request.dailyDate) {
        const DailyNumberReading reading = readDailyDate(*request.dailyDate);
        if (reading.number == 0) return StartChoice{std::nullopt, reading.error};
        number = reading.number;
    }
    // A number of 0 must not pass: startJournal() would take it as no daily puzzle and deal from
    // the clock.
    if (number < 1) return StartChoice{std::nullopt, "daily puzzles start on 2027-01-01, and today is before it"};
    return StartChoice{JournalStart{{}, number}, {}};
}

int runGame(HostCore& host, Journal* journal, SessionEvents events) {
    // Stands outside the loop, so the journal and holdsSaid carry over from game to game.
    Session session{host, journal, std::move(events)};
#if __cpp_exceptions
    for (;;) {
        try {
            // Built inside the try, so the old game is destroyed and its callbacks cleared before
            // the next one is made.
            Game game(session);
            game.controller.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        } catch (const GameRestart&) {
            // The next turn of the loop starts the game afresh.
        }
    }
#else
    // Built without exceptions (the page), nothing unwinds the game: the host holds its flow
    // for good at the program's end, and the platform makes every restart.
    Game game(session);
    game.controller.run();
    // Not reached, as run() does not return; it only satisfies the return type.
    return 0;
#endif
}

}  // namespace crossnumber
