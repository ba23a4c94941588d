// Replaying a journal: a fresh game on the headless host given 10,000 recorded inputs (digits,
// blanks, cursor moves, presses, now and then the solution or a new puzzle), until it stands
// where the recorded game stood. This is what an undo and a restored page cost. The text form's
// reading and writing are timed too.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>

#include "game/BoardCursor.h"
#include "hosts/core/Journal.h"
#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyCodes.h"
#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "game/GameController.h"

namespace crossnumber {
namespace {

// Scripted events; a few presses on the cell the cursor is on collapse in the key buffer, so a
// few more than 10,000 give 10,000 inputs read.
constexpr int recordedInputs = 10'100;

// A game on the headless host whose reads go through a journal.
struct JournaledGame {
    explicit JournaledGame(JournalRecord record) : journal(std::move(record)) {
        host.core().setReadings(&journal);
        journal.beginReplay(&screen.memory());
    }
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
    Journal journal;

    void run() {
        try {
            game.run();
        } catch (const HeadlessStop&) {
        } catch (const ProgramEnd&) {
        }
    }
};

// The journal of a long session of play, its clock moving on now and then.
JournalRecord longSession() {
    JournaledGame session({});
    std::mt19937 random(2027);
    session.host.setTimeOfDay(TimeOfDay{9, 41, 0, 0});
    session.host.pressKey(" ");
    const KeyText moves[] = {extendedKey(scan::up), extendedKey(scan::down), extendedKey(scan::left), extendedKey(scan::right)};
    for (int i = 1; i < recordedInputs; ++i) {
        const int kind = std::uniform_int_distribution<int>(0, 999)(random);
        if (kind < 450) {
            session.host.pressKey(std::string(1, static_cast<char>('1' + kind % 9)));
        } else if (kind < 500) {
            session.host.pressKey(" ");
        } else if (kind < 900) {
            session.host.pressKey(moves[kind % 4]);
        } else if (kind < 980) {
            const PixelBox box = cellBox(openCells[static_cast<std::size_t>(kind % 12)]);
            session.host.pressAt(PicturePoint{box.left + 3, box.top + 3});
        } else if (kind < 995) {
            session.host.pressKeys(i + 1 < recordedInputs ? "/ " : "/");
            ++i;
        } else {
            session.host.pressKey("p");
        }
    }
    session.run();
    return session.journal.record();
}

void BM_ReplayTenThousandInputs(benchmark::State& state) {
    const JournalRecord record = longSession();
    for (auto _ : state) {
        JournaledGame replay(record);
        replay.run();
        benchmark::DoNotOptimize(replay.screen.memory().pixels.data());
    }
    std::size_t inputs = 0;
    for (const JournalInput& entry : record.reads.inputs) inputs += entry.input.empty() ? 0 : 1;
    state.SetLabel(std::to_string(inputs) + " inputs, " + std::to_string(record.reads.keyReads()) + " key reads, " +
                   std::to_string(journalText(record).size()) + " characters");
}

void BM_ReadAndWriteTheText(benchmark::State& state) {
    const std::string text = journalText(longSession());
    for (auto _ : state) {
        const JournalReading reading = readJournalText(text);
        benchmark::DoNotOptimize(journalText(*reading.record).size());
    }
}

BENCHMARK(BM_ReplayTenThousandInputs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteTheText)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace crossnumber
