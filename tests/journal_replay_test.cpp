// The journal replayed through a fresh game: the same screen at every step; undo and redo.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "game/BoardCursor.h"
#include "game/ScreenSpeech.h"
#include "hosts/core/Journal.h"
#include "machine/KeyCodes.h"
#include "screens/BoardScreen.h"
#include "puzzle/PuzzleId.h"
#include "support/HeadlessRun.h"

namespace crossnumber {
namespace {

// Everything the player sees: the display memory and its text.
struct Screen {
    DisplayMode mode = DisplayMode::GraphicsMode;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> graphicsText;
    std::vector<TextCell> cells;
    std::vector<std::string> text;

    friend bool operator==(const Screen&, const Screen&) = default;
    // A failure shows the screens' text.
    friend void PrintTo(const Screen& screen, std::ostream* out) {
        *out << (screen.mode == DisplayMode::GraphicsMode ? "graphics" : "text") << " mode:";
        for (const std::string& line : screen.text) {
            if (!line.empty()) *out << "\n  " << line;
        }
    }
};

Screen screenOf(const testing::HeadlessRun& run) {
    const DisplayMemory& memory = run.memory();
    return Screen{memory.mode, memory.pixels, {memory.graphicsText.begin(), memory.graphicsText.end()},
                  {memory.cells.begin(), memory.cells.end()}, screenTextLines(memory, run.game.phase())};
}

// The digits a grid row shows, a blank for a shaded cell.
std::string rowDigits(const DisplayMemory& memory, int row) {
    std::string digits;
    for (int column = 1; column <= 5; ++column) {
        const std::uint8_t shown = memory.graphicsCharacter(gridCellTextRow(row), gridCellTextColumn(column));
        digits += shown >= '1' && shown <= '9' ? static_cast<char>(shown) : ' ';
    }
    return digits;
}

// A run whose reads go into a journal (and come from it, while it has recorded ones).
struct JournaledRun {
    explicit JournaledRun(JournalRecord record = {}, bool leaveTitleScreen = true)
        : run(std::make_unique<testing::HeadlessRun>(leaveTitleScreen)), owned(std::make_unique<Journal>(std::move(record))),
          journal(*owned) {
        run->host.core().setReadings(&journal);
        journal.beginReplay(&run->memory());
        if (!journal.start().puzzleId.empty()) run->game.dealFirstPuzzleFrom(*readPuzzleId(journal.start().puzzleId).deal);
    }
    std::unique_ptr<testing::HeadlessRun> run;
    std::unique_ptr<Journal> owned;
    Journal& journal;
};

// The screen a fresh game shows once it has replayed the record (and found nothing more to read).
Screen replayed(const JournalRecord& record) {
    JournaledRun replay(record, false);
    replay.run->run();
    EXPECT_FALSE(replay.journal.replaying());
    return screenOf(*replay.run);
}

// One random event of a player's session: a key of the game's or not, a press on or beside the
// board, a lock key, or nothing but time passing.
void scriptRandomEvent(HeadlessHost& host, std::mt19937& random, bool mayQuit) {
    static const std::vector<KeyText> keys = {
        "1", "5", "9", " ", "p", "P", "/", "?", "x", "0", "\r",
        extendedKey(scan::up), extendedKey(scan::down), extendedKey(scan::left), extendedKey(scan::right),
        extendedKey(scan::f1), extendedKey(scan::home),
    };
    const int kind = std::uniform_int_distribution<int>(0, 99)(random);
    if (kind < 70) {
        host.pressKey(keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random)]);
    } else if (kind < 85) {
        const GridPosition cell = openCells[std::uniform_int_distribution<std::size_t>(0, openCells.size() - 1)(random)];
        const PixelBox box = cellBox(cell);
        host.pressAt(PicturePoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    } else if (kind < 90) {
        host.pressAt(PicturePoint{std::uniform_int_distribution<int>(-20, 660)(random), std::uniform_int_distribution<int>(-20, 500)(random)});
    } else if (kind < 95) {
        host.changeKeyboardFlags(static_cast<std::uint8_t>(std::uniform_int_distribution<int>(0, 3)(random) * numLockBit));
        host.pressKey("7");
    } else if (mayQuit) {
        host.pressKey("q");
    } else {
        host.pause(std::chrono::milliseconds(std::uniform_int_distribution<int>(1, 900)(random)));
        host.pressKey(extendedKey(scan::right));
    }
}

// Clock readings that move on by a hundredth now and then, so that some puzzles straddle a tick.
std::vector<TimeOfDay> movingClock(std::mt19937& random) {
    std::vector<TimeOfDay> times;
    int hundredths = std::uniform_int_distribution<int>(0, 8639000)(random);
    for (int i = 0; i < 2000; ++i) {
        if (std::uniform_int_distribution<int>(0, 30)(random) == 0) ++hundredths;
        times.push_back(TimeOfDay{hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100});
    }
    return times;
}

// A random session played one event at a time. After every event the game's journal is replayed
// through a fresh game, which must show the same screen; and the screens are kept to check undo.
struct Session {
    explicit Session(unsigned seed, int events) : random(seed) {
        live.run->host.setTimeOfDaySequence(movingClock(random));
        live.run->host.setInitialKeyboardFlags(seed % 2 == 0 ? numLockBit : 0);
        // Before the key that leaves the title screen.
        screens.emplace_back(std::nullopt);
        records.emplace_back();
        live.run->host.setScriptRefill([this, events] {
            screens.emplace_back(screenOf(*live.run));
            records.push_back(live.journal.record());
            EXPECT_EQ(replayed(records.back()), screens.back())
                << "after event " << records.size() - 1 << "\n" << live.journal.text().substr(0, 300);
            if (static_cast<int>(records.size()) <= events) scriptRandomEvent(live.run->host, random, records.size() > 10);
        });
        live.run->run();
    }

    std::mt19937 random;
    JournaledRun live;
    std::vector<std::optional<Screen>> screens;
    std::vector<JournalRecord> records;
};

TEST(JournalReplay, AFreshGameReplaysEverySessionToTheSameScreenAtEveryStep) {
    for (const unsigned seed : {1U, 2U, 3U, 4U, 5U, 6U}) {
        const Session session(seed, 60);
        EXPECT_GE(session.records.size(), 10U) << seed;
        // Every journal comes back from its text as it was.
        for (const JournalRecord& record : session.records) {
            const JournalReading reading = readJournalText(journalText(record));
            ASSERT_TRUE(reading.record) << reading.error;
            EXPECT_EQ(*reading.record, record);
        }
    }
}

TEST(JournalReplay, ATypicalGameIsWellUnderFourKilobytes) {
    // Two puzzles of play: every open cell typed, the cursor moved about, the solution looked at.
    JournaledRun session;
    HeadlessHost& host = session.run->host;
    host.setTimeOfDay(testing::noon);
    for (int puzzle = 0; puzzle < 2; ++puzzle) {
        for (int round = 0; round < 3; ++round) {
            for (const GridPosition cell : openCells) {
                const PixelBox box = cellBox(cell);
                host.pressAt(PicturePoint{box.left + 2, box.top + 2});
                host.pressKey(std::string(1, static_cast<char>('1' + (cell.row + cell.column + round) % 9)));
                host.pressExtendedKey(scan::right);
            }
        }
        host.pressKeys("/ ");
        host.pressKey("p");
    }
    session.run->run();
    const std::string text = session.journal.text();
    EXPECT_LT(text.size(), 4096U) << text;
    EXPECT_EQ(replayed(*readJournalText(text).record), screenOf(*session.run));
}

// Undo after each input of a session gives the screen from before the last input that changed
// it; redo then gives the screen after it.
TEST(JournalReplay, UndoGivesTheScreenBeforeTheLastChangeAndRedoTheOneAfter) {
    for (const unsigned seed : {11U, 12U, 13U}) {
        const Session session(seed, 40);
        for (std::size_t step = 1; step < session.records.size(); ++step) {
            // The screen before the last event that changed it.
            std::size_t changed = step;
            while (changed > 0 && session.screens[changed] == session.screens[changed - 1]) --changed;
            JournaledRun at(session.records[step], false);
            at.run->run();
            const std::optional<JournalRecord> undone = at.journal.undone();
            ASSERT_TRUE(undone) << "seed " << seed << " step " << step;
            if (!session.screens[changed - 1]) {
                // Only the key that left the title screen changed it: back to the title.
                JournaledRun title(*undone, false);
                title.run->run();
                EXPECT_EQ(title.run->game.phase(), GamePhase::Title);
                continue;
            }
            ASSERT_TRUE(undone) << "seed " << seed << " step " << step;
            EXPECT_EQ(replayed(*undone), *session.screens[changed - 1]) << "seed " << seed << " step " << step;

            JournaledRun back(*undone, false);
            back.run->run();
            const std::optional<JournalRecord> redone = back.journal.redone();
            ASSERT_TRUE(redone);
            EXPECT_EQ(replayed(*redone), *session.screens[step]) << "seed " << seed << " step " << step;
        }
    }
}

// Digits typed into the noon puzzle, then an accidental P on a clock that has moved on.
JournaledRun noonDigitsThen(std::string_view last) {
    JournaledRun session;
    HeadlessHost& host = session.run->host;
    host.setTimeOfDay(testing::noon);
    host.pressKey("4");
    host.pressExtendedKey(scan::right);
    host.pressKey("8");
    host.setScriptRefill([&host, last, done = false]() mutable {
        if (std::exchange(done, true)) return;
        host.setTimeOfDay(TimeOfDay{15, 30, 0, 7});
        host.pressKeys(last);
    });
    session.run->run();
    return session;
}

TEST(JournalReplay, UndoAfterPBringsBackThePuzzleWithTheDigitsTyped) {
    const JournaledRun before = [] {
        JournaledRun session;
        session.run->host.setTimeOfDay(testing::noon);
        session.run->host.pressKey("4");
        session.run->host.pressExtendedKey(scan::right);
        session.run->host.pressKey("8");
        session.run->run();
        return session;
    }();
    JournaledRun session = noonDigitsThen("p");
    ASSERT_NE(rowDigits(session.run->memory(), 1), "64283");
    const std::optional<JournalRecord> undone = session.journal.undone();
    ASSERT_TRUE(undone);
    const Screen back = replayed(*undone);
    EXPECT_EQ(back, screenOf(*before.run));
    // The noon puzzle's first row, 6 5 2 7 3, with 4 and 8 typed into its open cells.
    JournaledRun shown(*undone, false);
    shown.run->run();
    EXPECT_EQ(rowDigits(shown.run->memory(), 1), "64283");
    // The next P deals what the P taken back dealt.
    EXPECT_EQ(replayed(*shown.journal.redone()), screenOf(*session.run));
}

TEST(JournalReplay, UndoAfterQReturnsToTheBoard) {
    JournaledRun session = noonDigitsThen("q");
    EXPECT_EQ(session.run->game.phase(), GamePhase::Closing);
    const std::optional<JournalRecord> undone = session.journal.undone();
    ASSERT_TRUE(undone);
    JournaledRun back(*undone, false);
    back.run->run();
    EXPECT_EQ(back.run->game.phase(), GamePhase::Board);
    EXPECT_EQ(rowDigits(back.run->memory(), 1), "64283");
}

TEST(JournalReplay, AJournalWhoseReadsDoNotFitIsReportedNotPlayedOn) {
    JournaledRun session = noonDigitsThen("");
    JournalRecord record = session.journal.record();
    record.reads.clock.pop_back();  // one clock reading short
    JournaledRun replay(record, false);
    std::string reason;
    replay.journal.onReplayFailed([&reason](const std::string& why) { reason = why; });
    replay.run->run();
    EXPECT_NE(reason.find("journal refused: its clock readings ran out"), std::string::npos) << reason;

    // A key read after the game has ended.
    JournalRecord afterTheEnd = noonDigitsThen("q").journal.record();
    afterTheEnd.reads.inputs.push_back(JournalInput{PlayerInput{"5", std::nullopt}, 0, true});
    JournaledRun ended(afterTheEnd, false);
    reason.clear();
    ended.journal.onReplayFailed([&reason](const std::string& why) { reason = why; });
    ended.run->run();
    EXPECT_NE(reason.find("journal refused: its game ended while it still had other reads"), std::string::npos) << reason;
}

}  // namespace
}  // namespace crossnumber
