// A long session: 100,000 random keys played through one whole run on the headless host.
// The key mix leans on the game's own keys. The host calls back whenever the program wants
// a key and none is left; the test then reads the screen and scripts the next key.
// Checked throughout: every board dealt keeps the row and column rule and shows its grid
// and totals, the player's digits stay where they were typed, every Solution view shows its
// grid, the lock byte is handled at every board start, and resident memory stays flat
// however many puzzles are dealt.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/KeyCodes.h"
#include "support/GridRules.h"
#include "support/HeadlessRun.h"
#include "support/PngWriter.h"
#include "support/ScreenReader.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed blocks in a quarantine of up to 256 MB, which would show as
// growth of resident memory. A small quarantine keeps the memory check meaningful and still
// catches the use of blocks freed recently.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }
#endif

namespace crossnumber {
namespace {

using testing::gridFault;
using testing::HeadlessRun;
using testing::ReadCell;
using testing::readCell;
using testing::readText;

constexpr int totalKeys = 100'000;
constexpr int chunkKeys = 5'000;  // resident memory is read between chunks; the first warms up
constexpr std::uint32_t seed = 1987;
// Growth allowed after the warm-up chunk. Keeping one grid per puzzle dealt would add more
// than ten megabytes over the session. Under AddressSanitizer the sanitizer's own
// bookkeeping creeps by about half a megabyte (the program's memory is flat without it).
#if defined(__SANITIZE_ADDRESS__)
constexpr long residentGrowthBoundKiB = 2048;
#else
constexpr long residentGrowthBoundKiB = 512;
#endif
constexpr int faultsBeforeGivingUp = 50;

constexpr std::uint8_t shade = 176;  // ░
constexpr int white = 15;
constexpr int lightGreen = 10;
constexpr int lightCyan = 11;
constexpr int yellow = 14;

// VmRSS of this process, in KiB.
long residentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// The keys of the mix, by weight out of 100.
enum class KeyKind { Digit, Space, Arrow, Solution, NewPuzzle, Junk, ExtendedJunk };
struct WeightedKind {
    KeyKind kind;
    int weight;
};
constexpr std::array<WeightedKind, 7> keyMix{{
    {KeyKind::Digit, 30},
    {KeyKind::Space, 12},
    {KeyKind::Arrow, 22},
    {KeyKind::Solution, 4},
    {KeyKind::NewPuzzle, 14},
    {KeyKind::Junk, 10},
    {KeyKind::ExtendedJunk, 8},
}};
// Ordinary keys with no effect, and "p", which acts as "P". Never "Q" or "q": the session
// ends only when the test says so.
constexpr std::array<std::string_view, 22> junkKeys{
    "0", "\r", "\x1B", "\b", "\t", "\x01", "a", "z", "x", "A", "Z", "M", "p",
    "!", ".", "-", "=", "*", "+", "\x82", "\xB0", "\xFF"};
constexpr std::array<int, 4> arrowScanCodes{scan::up, scan::left, scan::right, scan::down};

// The test's own generator: its draws are the same with every standard library.
class KeyDice {
public:
    explicit KeyDice(std::uint32_t seed) : engine_(seed) {}
    int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }

    KeyText key() {
        int roll = below(100);
        for (const WeightedKind& entry : keyMix) {
            if (roll < entry.weight) return keyOf(entry.kind);
            roll -= entry.weight;
        }
        return " ";
    }

    TimeOfDay timeOfDay() { return {below(24), below(60), below(60), below(100)}; }

private:
    KeyText keyOf(KeyKind kind) {
        switch (kind) {
            case KeyKind::Digit: return KeyText(1, static_cast<char>('1' + below(9)));
            case KeyKind::Space: return " ";
            case KeyKind::Arrow: return extendedKey(arrowScanCodes[static_cast<std::size_t>(below(4))]);
            case KeyKind::Solution: return chance(50) ? "/" : "?";
            case KeyKind::NewPuzzle: return "P";
            case KeyKind::Junk: return KeyText(junkKeys[static_cast<std::size_t>(below(static_cast<int>(junkKeys.size())))]);
            case KeyKind::ExtendedJunk: return extendedKey(below(256));  // arrows by their lower-case codes too
        }
        return " ";
    }

    std::mt19937 engine_;
};

// Where grid cell (i, j) stands on the board.
struct GridCell {
    int row;     // text row, 5 + 2i
    int column;  // text column of the board's cell, 3 + 4j
};
GridCell boardCell(int i, int j) { return {5 + 2 * i, 3 + 4 * j}; }

// The cursor's cell, if it is one of the open cells.
std::optional<GridPosition> openCellUnder(GridPosition at) {
    if (at.row < 1 || at.row > 5 || at.column < 1 || at.column > 5 || !isOpenCell(at.row, at.column)) return std::nullopt;
    return at;
}

std::string describe(const std::optional<ReadCell>& cell) {
    if (!cell) return "graphics";
    std::ostringstream out;
    out << *cell;
    return out.str();
}

// Compares a run of cells with the text expected there in one colour.
void expectText(std::ostringstream& fault, const DisplayMemory& m, int row, int column, const std::string& text,
                int colour) {
    for (std::size_t n = 0; n < text.size(); ++n) {
        const int at = column + static_cast<int>(n);
        // A blank cell has no colour of its own.
        const ReadCell expected = text[n] == ' ' ? ReadCell{} : ReadCell{static_cast<std::uint8_t>(text[n]), colour, 0};
        const std::optional<ReadCell> seen = readCell(m, row, at);
        if (seen != expected) fault << "(" << row << "," << at << ") shows " << describe(seen) << "; ";
    }
}

// The board: given numbers in white, the open cells as the player left them, the totals in
// light cyan, all agreeing with the grid.
std::string boardFault(const DisplayMemory& m, const PuzzleGrid& grid,
                       const std::array<std::array<ReadCell, 6>, 6>& openCells) {
    std::ostringstream fault;
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) {
            const GridCell at = boardCell(i, j);
            if (isGivenCell(i, j)) {
                expectText(fault, m, at.row, at.column, grid.hiddenNumber(i, j), white);
            } else {
                const ReadCell& expected = openCells[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                expectText(fault, m, at.row, at.column, std::string(1, static_cast<char>(expected.character)),
                           expected.foreground);
            }
        }
        expectText(fault, m, 5 + 2 * i, 29, std::to_string(grid.rowTotal(i)), lightCyan);
        expectText(fault, m, 17, 3 + 4 * i, grid.columnTotal(i), lightCyan);
    }
    return fault.str();
}

// The Solution view: every hidden number and total of the grid, in light cyan.
std::string solutionViewFault(const DisplayMemory& m, const PuzzleGrid& grid) {
    std::ostringstream fault;
    expectText(fault, m, 5, 44, "Solution", lightCyan);
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) expectText(fault, m, 5 + 2 * i, 36 + 4 * j, grid.hiddenNumber(i, j), lightCyan);
        expectText(fault, m, 5 + 2 * i, 62, std::to_string(grid.rowTotal(i)), lightCyan);
        expectText(fault, m, 17, 36 + 4 * i, grid.columnTotal(i), lightCyan);
    }
    expectText(fault, m, 25, 44, "Press Spacebar....", yellow);
    return fault.str();
}

// Closing the view blanks its grid part, rows 5 to 18 of columns 37 to 77.
std::string closedViewFault(const DisplayMemory& m) {
    std::ostringstream fault;
    for (int row = 5; row <= 18; ++row) {
        if (readText(m, row, 37, 41) != std::string(41, ' ')) fault << "row " << row << " of the view is not blank; ";
    }
    return fault.str();
}

// The session as the test drives it: what the last key should have done, and what the player
// should see.
class Session {
public:
    Session() {
        run_.host.setTimeOfDay(dice_.timeOfDay());
        run_.host.setInitialKeyboardFlags(flagsBeforeKey_);
        run_.host.setScriptRefill([this] { refill(); });
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::optional<int> play() { return run_.run(); }

    [[nodiscard]] const HeadlessRun& run() const { return run_; }
    [[nodiscard]] int keysPlayed() const { return keysPlayed_; }
    [[nodiscard]] int boardsChecked() const { return boardsChecked_; }
    [[nodiscard]] int viewsChecked() const { return viewsChecked_; }
    [[nodiscard]] int boardsExpected() const { return boardsExpected_; }
    [[nodiscard]] int faultCount() const { return faultCount_; }
    [[nodiscard]] const std::string& faults() const { return faults_; }
    [[nodiscard]] const std::vector<long>& residentByChunk() const { return residentByChunk_; }
    [[nodiscard]] std::uint8_t flagsBeforeQuit() const { return flagsBeforeKey_; }
    [[nodiscard]] bool numLockTaken() const { return numLockTaken_; }

private:
    enum class Effect { None, Dealt, Typed, ViewOpened, ViewClosed, Quit };

    // The program wants a key and the script is used up: look at the screen, then script one more.
    void refill() {
        if (faultCount_ >= faultsBeforeGivingUp) return;  // stop the run: enough to go on
        checkEffectOfLastKey();
        checkScreen();
        if (keysPlayed_ == chunkKeys * static_cast<int>(residentByChunk_.size())) {
            residentByChunk_.push_back(residentKiB());
        }
        if (keysPlayed_ < totalKeys) {
            scriptKey(dice_.key());
            ++keysPlayed_;
        } else if (viewOpen_) {
            scriptKey(" ");  // closes the view before the quit
        } else if (effect_ != Effect::Quit) {
            flagsBeforeKey_ = run_.host.keyboardFlags();
            run_.host.pressKey("Q");
            effect_ = Effect::Quit;
        }
    }

    void scriptKey(const KeyText& key) {
        flagsBeforeKey_ = run_.host.keyboardFlags();
        if (dice_.chance(3)) {
            flagsBeforeKey_ = static_cast<std::uint8_t>(dice_.below(256));  // a lock key, or several
            run_.host.changeKeyboardFlags(flagsBeforeKey_);
        }
        if (dice_.chance(2)) run_.host.pause(std::chrono::milliseconds(dice_.below(50)));
        clockReadsBeforeKey_ = run_.host.clockReads();
        effect_ = viewOpen_ ? effectInView(key) : effectInPlay(key);
        run_.host.pressKey(key);
    }

    Effect effectInView(const KeyText& key) {
        if (key != " ") return Effect::None;  // every other key is lost while the view waits
        viewOpen_ = false;
        return Effect::ViewClosed;
    }

    Effect effectInPlay(const KeyText& key) {
        if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') return typed(key[0], lightGreen);
        if (key == " ") return typed(static_cast<char>(shade), white);
        if (key == "P" || key == "p") {
            run_.host.setTimeOfDay(dice_.timeOfDay());
            for (auto& row : openCells_) row.fill(ReadCell{shade, white, 0});
            ++boardsExpected_;
            return Effect::Dealt;
        }
        if (key == "/" || key == "?") {
            viewOpen_ = true;
            return Effect::ViewOpened;
        }
        return Effect::None;  // an arrow moves the cursor; the rest does nothing
    }

    Effect typed(char character, int colour) {
        if (const auto at = openCellUnder(run_.game.cursor().cell())) {
            openCells_[static_cast<std::size_t>(at->row)][static_cast<std::size_t>(at->column)] =
                ReadCell{static_cast<std::uint8_t>(character), colour, 0};
        }
        return Effect::Typed;
    }

    void checkEffectOfLastKey() {
        const DisplayMemory& m = run_.memory();
        const bool dealt = run_.host.clockReads() != clockReadsBeforeKey_;
        if (dealt != (effect_ == Effect::Dealt)) {
            fault(dealt ? "a board was dealt unasked" : "no board was dealt");
        }
        if (dealt) {
            ++boardsChecked_;
            if (const std::string f = gridFault(run_.game.grid()); !f.empty()) fault("grid: " + f);
            if (run_.game.cursor().cell() != GridPosition{1, 2}) fault("the cursor does not start on row 7, column 11");
            // NumLock is off at every board start, and nothing else of the byte changes.
            if ((flagsBeforeKey_ & numLockBit) != 0) numLockTaken_ = true;
            const auto expectedFlags = static_cast<std::uint8_t>(flagsBeforeKey_ & ~numLockBit);
            if (run_.host.keyboardFlags() != expectedFlags) fault("lock byte at the board start");
        }
        if (effect_ == Effect::ViewOpened) {
            ++viewsChecked_;
            if (const std::string f = solutionViewFault(m, run_.game.grid()); !f.empty()) fault("Solution view: " + f);
        }
        if (effect_ == Effect::ViewClosed) {
            if (const std::string f = closedViewFault(m); !f.empty()) fault("closed Solution view: " + f);
        }
    }

    // After every key: the board as the player left it, and the cursor on an open cell.
    void checkScreen() {
        const DisplayMemory& m = run_.memory();
        if (const std::string f = boardFault(m, run_.game.grid(), openCells_); !f.empty()) fault("board: " + f);
        const GridPosition at = run_.game.cursor().cell();
        if (!openCellUnder(at)) fault("the cursor left the open cells");
        const GridCell shown = boardCell(at.row, at.column);
        if (!viewOpen_ && (run_.screen.textRow() != shown.row || run_.screen.textColumn() != shown.column)) {
            fault("the text cursor is not on the current cell");
        }
    }

    void fault(const std::string& what) {
        if (faultCount_ == 0) testing::saveScreenOnFailure(run_.memory(), "Soak.first_fault");
        if (faultCount_ < 10) faults_ += "after key " + std::to_string(keysPlayed_) + ": " + what + "\n";
        ++faultCount_;
    }

    HeadlessRun run_;
    KeyDice dice_{seed};
    std::array<std::array<ReadCell, 6>, 6> openCells_ = [] {
        std::array<std::array<ReadCell, 6>, 6> cells{};
        for (auto& row : cells) row.fill(ReadCell{shade, white, 0});
        return cells;
    }();
    Effect effect_ = Effect::Dealt;  // the first board, once the title screen is left
    bool viewOpen_ = false;
    bool numLockTaken_ = false;
    std::uint8_t flagsBeforeKey_ = numLockBit;  // NumLock on when the run starts
    int clockReadsBeforeKey_ = 0;
    int keysPlayed_ = 0;
    int boardsExpected_ = 1;
    int boardsChecked_ = 0;
    int viewsChecked_ = 0;
    int faultCount_ = 0;
    std::string faults_;
    std::vector<long> residentByChunk_;
};

TEST(Soak, HundredThousandRandomKeysThroughOneRun) {
    Session session;
    const std::optional<int> status = session.play();

    EXPECT_EQ(session.faultCount(), 0) << session.faults();
    ASSERT_EQ(session.keysPlayed(), totalKeys) << "the session stopped early";
    EXPECT_EQ(status, 0) << "\"Q\" ends the run with status 0";
    EXPECT_EQ(session.run().memory().mode, DisplayMode::TextMode) << "the closing screen";
    // The exit toggles NumLock back when a board start ever switched it off.
    const auto expectedFlags =
        static_cast<std::uint8_t>(session.flagsBeforeQuit() ^ (session.numLockTaken() ? numLockBit : 0));
    EXPECT_EQ(session.run().host.keyboardFlags(), expectedFlags);

    EXPECT_EQ(session.boardsChecked(), session.boardsExpected());
    EXPECT_GT(session.boardsChecked(), 5'000) << "the mix deals many puzzles";
    EXPECT_GT(session.viewsChecked(), 1'000) << "the mix opens the Solution view often";

    // Resident memory, read between chunks: flat after the first.
    const std::vector<long>& resident = session.residentByChunk();
    ASSERT_EQ(resident.size(), static_cast<std::size_t>(totalKeys / chunkKeys + 1));
    std::ostringstream series;
    for (const long kib : resident) series << kib << " ";
    const long afterWarmUp = resident[1];
    for (std::size_t chunk = 2; chunk < resident.size(); ++chunk) {
        EXPECT_LE(resident[chunk] - afterWarmUp, residentGrowthBoundKiB)
            << "resident memory grew over chunk " << chunk << "; KiB by chunk: " << series.str();
    }
    ::testing::Test::RecordProperty("resident_kib_by_chunk", series.str());
    ::testing::Test::RecordProperty("boards_dealt", session.boardsChecked());
    ::testing::Test::RecordProperty("solution_views_shown", session.viewsChecked());
}

}  // namespace
}  // namespace crossnumber
