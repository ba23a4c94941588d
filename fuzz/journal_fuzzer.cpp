// The journal's text reader on arbitrary text, and a fresh game replaying what it accepts, as
// the page does with the text it kept.
//
// Input: the text itself; it is read as it is, and again with its checksum put right (the
// standard CRC-32 appended), so that the reads behind the checksum are reached. Besides the
// sanitizers' checks:
// - a text is refused with one line that starts "journal refused: ", or read into a record
//   whose own text reads back to the same record;
// - a fresh game replays an accepted record until its reads are used up, or is told, once, that
//   they do not fit the game; either way the display memory stays in range.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzChecks.h"
#include "game/GameController.h"
#include "hosts/core/Journal.h"
#include "hosts/headless/HeadlessHost.h"
#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "puzzle/DailyPuzzle.h"
#include "puzzle/PuzzleId.h"

namespace crossnumber::fuzz {
namespace {

// Long records replay slowly without finding more: the reader's limits are what they test.
constexpr std::uint64_t replayedKeyReadsAtMost = 20'000;
constexpr std::size_t replayedReadingsAtMost = 20'000;

void replay(const JournalRecord& record) {
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
    GameController game{screen, keyboard};
    Journal journal(record);
    int failures = 0;
    journal.onReplayFailed([&failures](const std::string& reason) {
        ++failures;
        require(reason.starts_with("journal refused: ") && reason.find('\n') == std::string::npos, "a one-line reason");
    });
    if (record.start.dailyNumber > 0) {
        game.dealFirstPuzzleFrom(dailyDeal(record.start.dailyNumber));
    } else if (!record.start.puzzleId.empty()) {
        const PuzzleIdReading reading = readPuzzleId(record.start.puzzleId);
        if (reading.deal) game.dealFirstPuzzleFrom(*reading.deal);
    }
    host.core().setReadings(&journal);
    journal.beginReplay(&screen.memory());
    try {
        game.run();
    } catch (const HeadlessStop&) {
    } catch (const ProgramEnd&) {
    }
    require(failures <= 1, "a replay that does not fit is reported once");
    require(!journal.replaying(), "the replay ends");
    checkDisplayInvariants(screen);
}

std::string withChecksum(std::string_view body) {
    std::uint32_t crc = 0xFFFFFFFFU;
    for (const char c : body) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1U) != 0 ? (crc >> 1U) ^ 0xEDB88320U : crc >> 1U;
    }
    crc = ~crc;
    std::string text(body);
    text += '~';
    for (int shift = 28; shift >= 0; shift -= 4) text += "0123456789ABCDEF"[(crc >> static_cast<unsigned>(shift)) & 15U];
    return text;
}

void readAndReplay(std::string_view text) {
    const JournalReading reading = readJournalText(text);
    if (!reading.record) {
        require(reading.error.starts_with("journal refused: ") && reading.error.find('\n') == std::string::npos,
                "a refused text gets a one-line reason");
        return;
    }
    const JournalReading again = readJournalText(journalText(*reading.record));
    require(again.record && *again.record == *reading.record, "the record's own text reads back to it");
    const JournalReads& reads = reading.record->reads;
    if (reads.keyReads() <= replayedKeyReadsAtMost && reads.clock.size() <= replayedReadingsAtMost) replay(*reading.record);
}

}  // namespace
}  // namespace crossnumber::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    crossnumber::fuzz::readAndReplay(text);
    crossnumber::fuzz::readAndReplay(crossnumber::fuzz::withChecksum(text));
    return 0;
}
