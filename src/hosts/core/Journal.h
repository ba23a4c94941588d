#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/DisplayMemory.h"
#include "hosts/core/HostCore.h"
#include "machine/Host.h"

namespace crossnumber {

// How a run deals its first puzzle: from the clock, from a puzzle id, or as a day's puzzle (at
// most one of the two is set). The run that starts the game deals it.
struct JournalStart {
    std::string puzzleId;  // empty: from the clock
    int dailyNumber = 0;   // the day's number (1 on 2027-01-01), else 0

    friend bool operator==(const JournalStart&, const JournalStart&) = default;
};

// One entry of the key reads: an input, or a run of reads that found nothing.
struct JournalInput {
    PlayerInput input;            // empty for a run of empty reads
    std::uint32_t emptyReads = 0;  // the run's length, for an empty entry
    bool changedScreen = true;    // for an input: the screen at the next read differed

    friend bool operator==(const JournalInput&, const JournalInput&) = default;
};

// What the game read from its host, each kind in the order read. The game is deterministic
// given these: replayed through a fresh game they lead to the same screen.
struct JournalReads {
    std::vector<JournalInput> inputs;
    std::vector<std::int64_t> clock;  // time-of-day readings in hundredths since midnight
    std::vector<std::uint8_t> flags;  // lock-byte reads

    [[nodiscard]] std::uint64_t keyReads() const;
    friend bool operator==(const JournalReads&, const JournalReads&) = default;
};

// What an undo took back: where the reads were cut and what followed, to be put back by redo.
struct RedoStep {
    std::uint64_t keyReadsKept = 0;
    std::size_t clockKept = 0;
    std::size_t flagsKept = 0;
    JournalReads tail;

    friend bool operator==(const RedoStep&, const RedoStep&) = default;
};

// A whole journal: how the run started, its reads, and the steps an undo can be redone by.
struct JournalRecord {
    JournalStart start;
    JournalReads reads;
    std::vector<RedoStep> redo;  // the last one is redone first

    friend bool operator==(const JournalRecord&, const JournalRecord&) = default;
};

// The text form: printable ASCII without quotes, backslashes, blanks or newlines (it may go
// into storage or an address as it is), a version tag first and a checksum last.
inline constexpr std::string_view journalVersionTag = "CNJ1";
inline constexpr std::size_t maxJournalTextLength = 1'000'000;
inline constexpr std::uint64_t maxJournalKeyReads = 2'000'000;

std::string journalText(const JournalRecord& record);

struct JournalReading {
    std::optional<JournalRecord> record;
    std::string error;  // one line when the text is refused
};

// Reads a journal's text; a text that is not one, is damaged, is too large or is of another
// version is refused with its reason.
JournalReading readJournalText(std::string_view text);

// The record of one run, kept as the game reads its host, and replayed into a fresh game. It
// gives the recorded reads back first (replaying()), each kind in its order, then records live
// reads after them. A journal whose reads do not fit the game that replays them (one kind used
// up while another still has reads) is reported to the failure handler.
class Journal final : public HostReadings {
public:
    Journal() = default;
    explicit Journal(JournalRecord record) : record_(std::move(record)) {}
    // A journal is replaced whole (by undo, redo, a refused replay), never copied.
    Journal& operator=(JournalRecord record);

    // The record as it stands, the last input's effect on the screen as seen now.
    [[nodiscard]] JournalRecord record() const;
    [[nodiscard]] const JournalStart& start() const { return record_.start; }
    [[nodiscard]] std::string text() const { return journalText(record()); }

    // Starts giving the recorded reads again from the first, for a fresh game on `display`.
    void beginReplay(const DisplayMemory* display);
    [[nodiscard]] bool replaying() const override;

    // The next recorded read, while there is one of the kind asked for.
    [[nodiscard]] std::optional<PlayerInput> replayInput() override;
    [[nodiscard]] std::optional<TimeOfDay> replayTimeOfDay() override;
    [[nodiscard]] std::optional<std::uint8_t> replayKeyboardFlags() override;
    // Every value the game read, replayed or live; live ones are recorded.
    void inputRead(const PlayerInput& input) override;
    void timeOfDayRead(const TimeOfDay& time) override;
    void keyboardFlagsRead(std::uint8_t flags) override;
    // The game has ended and its last screen shows: what the last input did is known.
    void finalScreenHeld() override;

    // The record without its last input that changed the screen (that input and what followed
    // go to the redo steps), or nothing when no input changed the screen.
    [[nodiscard]] std::optional<JournalRecord> undone();
    // The record with its last undone step put back, or nothing when none is left to redo.
    [[nodiscard]] std::optional<JournalRecord> redone() const;

    // Told the text after each live input, once what it led to has been read too.
    void onChanged(std::function<void(const std::string&)> changed) { changed_ = std::move(changed); }
    // Told why a replay could not go on; the game must then be started afresh.
    void onReplayFailed(std::function<void(const std::string&)> failed) { failed_ = std::move(failed); }

private:
    struct InputMark {
        std::size_t entry;
        std::uint64_t keyReadsBefore;
        std::size_t clockBefore;
        std::size_t flagsBefore;
    };

    void settlePendingInput();
    void reportChange();
    // A read of one kind found its kind used up while another kind still has reads.
    void checkUsedUpTogether(std::string_view kind);

    JournalRecord record_;
    const DisplayMemory* display_ = nullptr;
    // Replay cursors.
    std::size_t nextEntry_ = 0;
    std::uint32_t emptyReadsGiven_ = 0;
    std::size_t nextClock_ = 0;
    std::size_t nextFlags_ = 0;
    bool replayedRead_ = false;  // the read being handed on came from the record
    // Every input read so far, replayed or live, where it stands in the reads.
    std::vector<InputMark> marks_;
    std::uint64_t keyReads_ = 0;
    std::size_t clockReads_ = 0;
    std::size_t flagsReads_ = 0;
    // The live input whose effect on the screen is still to be seen, with the screen before it.
    std::optional<std::size_t> pendingEntry_;
    DisplayMemory before_;
    bool changeToReport_ = false;
    std::function<void(const std::string&)> changed_;
    std::function<void(const std::string&)> failed_;
};

}  // namespace crossnumber
