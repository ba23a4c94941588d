// The puzzle model: the random source, the given/open pattern and the generator.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <ostream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "puzzle/PuzzleGenerator.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/RandomSource.h"

namespace crossnumber {
namespace {

// ANDing with this mask reduces a value modulo 2^24, the range of the source's state.
constexpr std::uint32_t stateMask = 0xFFFFFF;
constexpr ClockReading noon = 43200.0F;
constexpr ClockReading midnight = 0.0F;

// The draw N = floor(12 u) in integers, independent of the code under test.
int drawOfState(std::uint32_t state) { return static_cast<int>((12ULL * state) >> 24); }

// The product of two 24-bit numbers needs up to 48 bits, so it is formed in 64 bits and only then
// cut to the low 24. From 0x58E500 the result is 0x8CEFC3.
std::uint32_t stepOfState(std::uint32_t state) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(state) * 16598013ULL + 12820163ULL) & stateMask);
}

// A clock for the generator that counts its reads and records every draw made after a read:
// the state the source holds at the next read (or at the end) is the one the draw produced.
class RecordingClock {
public:
    // The clock keeps a reference to the source and its reader captures this object, so the source
    // must outlive the clock, and the clock must neither move nor die while a generator still uses
    // the reader.
    RecordingClock(const RandomSource& random, std::function<ClockReading()> reading)
        : random_(random), reading_(std::move(reading)) {}

    std::function<ClockReading()> reader() {
        return [this] {
            // The first read of a puzzle has no draw before it, so nothing is recorded. Each later
            // read stores the state left by the draw that followed the previous read. This pairing
            // holds only if exactly one draw follows each read.
            if (pendingDraw_) states_.push_back(random_.state());
            pendingDraw_ = true;
            ++reads_;
            return reading_();
        };
    }
    // Call after generate: records the last draw and returns every draw's state since the last call.
    std::vector<std::uint32_t> takeDrawStates() {
        // The last draw has no later read to record it, so it is picked up here. Clearing the flag
        // keeps the next puzzle's first read from recording the same state again.
        if (pendingDraw_) states_.push_back(random_.state());
        pendingDraw_ = false;
        return std::exchange(states_, {});
    }
    // Counts reads since the previous call and starts again from zero, so one clock can serve
    // several puzzles in a row.
    int takeReads() { return std::exchange(reads_, 0); }

private:
    const RandomSource& random_;
    std::function<ClockReading()> reading_;
    bool pendingDraw_ = false;
    int reads_ = 0;
    std::vector<std::uint32_t> states_;
};

// The compare sets written out by hand: earlier cells of the same row and column.
const std::array<std::vector<int>, 26> expectedCompareSets = {{
    {},
    {},
    {1},
    {1, 2},
    {1, 2, 3},
    {1, 2, 3, 4},
    {1},
    {2, 6},
    {3, 6, 7},
    {4, 6, 7, 8},
    {5, 6, 7, 8, 9},
    {1, 6},
    {2, 7, 11},
    {3, 8, 11, 12},
    {4, 9, 11, 12, 13},
    {5, 10, 11, 12, 13, 14},
    {1, 6, 11},
    {2, 7, 12, 16},
    {3, 8, 13, 16, 17},
    {4, 9, 14, 16, 17, 18},
    {5, 10, 15, 16, 17, 18, 19},
    {1, 6, 11, 16},
    {2, 7, 12, 17, 21},
    {3, 8, 13, 18, 21, 22},
    {4, 9, 14, 19, 21, 22, 23},
    {5, 10, 15, 20, 21, 22, 23, 24},
}};

// The cell must already be filled, because std::stoi throws on empty text.
int valueOf(const PuzzleGrid& grid, int cell) { return std::stoi(grid.hiddenNumber(cell)); }

// Replays a puzzle's draws by the generation rule and checks that they produce exactly this
// grid: every draw up to a cell's acceptance is rejected, the accepting one is stored, and no
// draw is left over. Returns the number of draws of each cell (index 1..25).
std::array<int, 26> checkReplay(const PuzzleGrid& grid, const std::vector<std::uint32_t>& drawStates) {
    std::array<int, 26> drawsOfCell{};
    std::size_t next = 0;
    for (int cell = 1; cell <= 25; ++cell) {
        while (true) {
            if (next >= drawStates.size()) {
                ADD_FAILURE() << "ran out of draws at cell " << cell;
                return drawsOfCell;
            }
            // The index moves on for rejected draws too, so after cell 25 it equals the number of
            // draws consumed. That is what the final comparison relies on.
            const int n = drawOfState(drawStates[next++]);
            ++drawsOfCell[static_cast<std::size_t>(cell)];
            bool accepted = n >= 1 && n <= 9;
            // The neighbours' values come from the grid rather than from the replay. Compare sets
            // hold only lower cell numbers, so these values have already been matched against
            // their own accepting draws.
            for (const int other : expectedCompareSets[static_cast<std::size_t>(cell)]) {
                accepted = accepted && n != valueOf(grid, other);
            }
            if (accepted) {
                // A mismatch here is not fatal: the replay goes on with the next cell, so one run
                // can report several wrong cells.
                EXPECT_EQ(grid.hiddenNumber(cell), std::to_string(n)) << "cell " << cell;
                break;
            }
        }
    }
    EXPECT_EQ(next, drawStates.size()) << "draws left over after cell 25";
    return drawsOfCell;
}

void expectFinishedGridInvariants(const PuzzleGrid& grid) {
    // These size checks are fatal because the code below indexes the containers directly. A failed
    // ASSERT leaves only this helper, so the calling test continues unless it checks for failures
    // itself.
    ASSERT_EQ(grid.hiddenNumbers.size(), 26U);
    ASSERT_EQ(grid.rowTotals.size(), 6U);
    ASSERT_EQ(grid.columnTotals.size(), 6U);
    EXPECT_TRUE(grid.hiddenNumbers[0].empty());
    EXPECT_EQ(grid.rowTotals[0], 0);
    EXPECT_TRUE(grid.columnTotals[0].empty());
    for (int cell = 1; cell <= 25; ++cell) {
        const std::string& text = grid.hiddenNumber(cell);
        // Fatal, so that text[0] is read only from a text of exactly one character.
        ASSERT_EQ(text.size(), 1U) << "cell " << cell;
        EXPECT_GE(text[0], '1') << "cell " << cell;
        EXPECT_LE(text[0], '9') << "cell " << cell;
    }
    // One index serves as the row in (i, j) and as the column in (j, i), so a single pass checks
    // row i and column i together. A set drops duplicates, so a size of 5 means five different
    // numbers.
    for (int i = 1; i <= 5; ++i) {
        std::set<std::string> rowValues;
        std::set<std::string> columnValues;
        int rowSum = 0;
        int columnSum = 0;
        for (int j = 1; j <= 5; ++j) {
            rowValues.insert(grid.hiddenNumber(i, j));
            columnValues.insert(grid.hiddenNumber(j, i));
            rowSum += std::stoi(grid.hiddenNumber(i, j));
            columnSum += std::stoi(grid.hiddenNumber(j, i));
        }
        EXPECT_EQ(rowValues.size(), 5U) << "row " << i << " repeats a number";
        EXPECT_EQ(columnValues.size(), 5U) << "column " << i << " repeats a number";
        EXPECT_EQ(grid.rowTotal(i), rowSum) << "row " << i;
        // Five different digits from 1 to 9 add up to at least 1+2+3+4+5 = 15 and at most
        // 5+6+7+8+9 = 35. Totals therefore have two digits.
        EXPECT_GE(grid.rowTotal(i), 15);
        EXPECT_LE(grid.rowTotal(i), 35);
        EXPECT_EQ(std::to_string(grid.rowTotal(i)).size(), 2U);
        // Column totals are stored as text while row totals are integers, hence the conversion
        // before comparing.
        EXPECT_EQ(grid.columnTotal(i), std::to_string(columnSum)) << "column " << i;
        EXPECT_EQ(grid.columnTotal(i).size(), 2U) << "column " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// RandomSource

TEST(RandomSource, StartsAt327680) {
    EXPECT_EQ(RandomSource{}.state(), 327680U);
    EXPECT_EQ(RandomSource{}.state(), 0x050000U);
}

// In each row of the table below, the hash equals the top 16 bits of the double XORed with the
// next 16. For noon, 0x40E5 XOR 0x1800 gives 0x58E5. Lower bits do not enter: 12345.67 has 0xC000
// in its third group, yet 0x40C8 XOR 0x1CD5 already gives 0x5C1D.
struct ReseedCase {
    ClockReading reading;
    std::uint16_t hash;  // computed by hand from the widened double's bit pattern
};

// GoogleTest calls this to show the parameter in failure messages. The stream is set back to
// decimal because std::hex stays in force for later output.
void PrintTo(const ReseedCase& c, std::ostream* out) { *out << c.reading << " s, H " << std::hex << c.hash << std::dec; }

class Reseed : public ::testing::TestWithParam<ReseedCase> {};

TEST_P(Reseed, ReplacesBits8To23ByHAndKeepsTheLowByte) {
    const ReseedCase c = GetParam();
    EXPECT_EQ(RandomSource::clockHash(c.reading), c.hash);
    // The start states include all zeros and all ones, so a reseed that merged the old upper bits
    // instead of replacing them would show. At noon, 0x1234AB must become 0x58E5AB.
    for (const std::uint32_t start : {0x000000U, 0x050000U, 0xFFFFFFU, 0x8CEFC3U, 0x1234ABU}) {
        RandomSource random(start);
        random.reseedFromClock(c.reading);
        EXPECT_EQ(random.state(), static_cast<std::uint32_t>(c.hash) * 256U + start % 256U)
            << "from state " << std::hex << start;
    }
}

INSTANTIATE_TEST_SUITE_P(Readings, Reseed,
                         ::testing::Values(ReseedCase{0.0F, 0x0000},        // midnight: H = 0
                                           ReseedCase{43200.0F, 0x58E5},    // noon: 40E5180000000000
                                           ReseedCase{1.0F, 0x3FF0},        // 3FF0000000000000
                                           ReseedCase{1.5F, 0x3FF8},        // 3FF8000000000000
                                           ReseedCase{0.01F, 0x4565},       // 3F847AE140000000
                                           ReseedCase{12345.67F, 0x5C1D},   // 40C81CD5C0000000
                                           ReseedCase{45296.78F, 0x5EFF},   // 40E61E1900000000
                                           ReseedCase{86399.99F, 0x570A}),  // 40F517FFE0000000
                         [](const auto& info) {
                             // Seconds to two places, "43200_00".
                             const auto hundredths = std::lround(static_cast<double>(info.param.reading) * 100);
                             // Adding 100 and dropping the leading 1 pads to two digits: 1 becomes
                             // "101" and then "01". The rounding above matters, since 0.01F is
                             // slightly below 0.01 and truncation would give 0, the same name as
                             // midnight. GoogleTest needs unique names made of letters, digits and
                             // underscores.
                             const std::string cents = std::to_string(100 + hundredths % 100).substr(1);
                             return "Seconds" + std::to_string(hundredths / 100) + "_" + cents;
                         });

TEST(RandomSource, MidnightClearsBits8To23) {
    RandomSource random(0xABCDEFU);
    random.reseedFromClock(midnight);
    EXPECT_EQ(random.state(), 0x0000EFU);
}

TEST(RandomSource, StepIsTheLinearCongruentialRule) {
    // A fixed seed gives the same start states on each run, so a failure can be reproduced.
    std::mt19937 engine(20240601);
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t start = engine() & stateMask;
        RandomSource random(start);
        const float u = random.nextUniform();
        EXPECT_EQ(random.state(), stepOfState(start));
        // Exact float comparison is sound here: a 24-bit state fits a float's significand, and
        // dividing by 2^24 changes only the exponent. The largest result, 16777215/16777216,
        // therefore stays below 1 without rounding up.
        EXPECT_EQ(u, static_cast<float>(random.state()) / 16777216.0F);
        EXPECT_GE(u, 0.0F);
        EXPECT_LT(u, 1.0F);
    }
    // The largest state gives the largest product before reduction, which random starts are
    // unlikely to hit.
    RandomSource top(stateMask);
    top.nextUniform();
    EXPECT_EQ(top.state(), stepOfState(stateMask));
}

TEST(RandomSource, FirstNoonDrawLeaves8CEFC3AndYieldsSix) {
    RandomSource random;
    // The reseed must come before the draw. The starting state 0x050000 has low byte 00, so noon's
    // hash 0x58E5 gives 0x58E500, and the step starts from there.
    random.reseedFromClock(noon);
    EXPECT_EQ(random.state(), 0x58E500U);
    const float u = random.nextUniform();
    EXPECT_EQ(random.state(), 0x8CEFC3U);
    EXPECT_EQ(scaledDraw(u), 6);
}

// ---------------------------------------------------------------------------------------------
// The draw N = floor(12 u), taken exactly

// The state before one step that leads to `target`: the multiplier is odd, so it is invertible.
std::uint32_t stateBefore(std::uint32_t target) {
    std::uint64_t inverse = 1;  // Newton iteration for the inverse of the multiplier mod 2^24
    // The starting value 1 is right modulo 2, and each round at least doubles the number of
    // correct low bits: 2, 4, 8, 16, 32. Five rounds thus cover the 24 bits needed. The unsigned
    // subtraction may wrap, which leaves the low 24 bits correct.
    for (int i = 0; i < 5; ++i) inverse = (inverse * (2 - 16598013ULL * inverse)) & stateMask;
    // Adding 2^24 before subtracting the increment keeps the difference from going below zero and
    // changes nothing modulo 2^24. For target 0x8CEFC3 the result is 0x58E500.
    return static_cast<std::uint32_t>(((target + (1ULL << 24) - 12820163ULL) * inverse) & stateMask);
}

// The cases sit on both sides of the points where the draw changes. 12 * 0x155555 is 16777212,
// just under 2^24, so the draw is 0; one state higher gives 16777224 and the draw 1.
struct DrawCase {
    std::uint32_t state;
    int exact;  // floor(12 s / 2^24)
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << "state " << std::hex << c.state << std::dec << ", draw " << c.exact; }

class ExactDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ExactDraw, IsTwelveTimesStateDiv2To24) {
    const DrawCase c = GetParam();
    // Checks the hand-written expectation against the integer formula first, so a wrong table
    // entry is told apart from a wrong scaledDraw.
    EXPECT_EQ(drawOfState(c.state), c.exact);
    const float u = static_cast<float>(c.state) / 16777216.0F;
    EXPECT_EQ(scaledDraw(u), c.exact);
    // Through the source: the step that lands on the state yields the same draw.
    RandomSource random(stateBefore(c.state));
    const float drawn = random.nextUniform();
    // Fatal, because the draw below is comparable with the table only if the step really landed on
    // the chosen state.
    ASSERT_EQ(random.state(), c.state);
    EXPECT_EQ(scaledDraw(drawn), c.exact);
}

INSTANTIATE_TEST_SUITE_P(States, ExactDraw,
                         ::testing::Values(DrawCase{0x000000, 0}, DrawCase{0x155555, 0}, DrawCase{0x155556, 1},
                                           DrawCase{0x955555, 6},  // single precision would give 7
                                           DrawCase{0xD55555, 9},  // single precision would give 10
                                           DrawCase{0xD55556, 10}, DrawCase{0xE00000, 10},
                                           DrawCase{0xEAAAAB, 11}, DrawCase{0xFFFFFF, 11}),
                         [](const auto& info) {
                             constexpr std::string_view digits = "0123456789ABCDEF";
                             std::string name = "State";
                             // Takes four bits at a time from the top, giving six hex digits, as
                             // in "State955555". The shift binds tighter than the AND, so the
                             // index stays within 0 to 15.
                             for (int shift = 20; shift >= 0; shift -= 4) name += digits[info.param.state >> shift & 15U];
                             return name;
                         });

TEST(ExactDrawFacts, DesignCasesDifferFromASinglePrecisionProduct) {
    // Shows that the two design.md cases are the ones a rounded product would get wrong.
    volatile float twelve = 12.0F;
    // Both conversions are exact, so any difference below comes from the multiplication alone.
    const float u6 = static_cast<float>(0x955555) / 16777216.0F;
    const float u9 = static_cast<float>(0xD55555) / 16777216.0F;
    // The exact product is 4/2^24 below 7. Floats between 4 and 8 are 8/2^24 apart, so this is a
    // tie, and rounding to even gives 7. For the other case the spacing is 16/2^24, so a product
    // 4/2^24 below 10 rounds up to 10.
    EXPECT_EQ(static_cast<int>(twelve * u6), 7);
    EXPECT_EQ(static_cast<int>(twelve * u9), 10);
    EXPECT_EQ(scaledDraw(u6), 6);
    EXPECT_EQ(scaledDraw(u9), 9);
}

TEST(ExactDrawFacts, MatchesTheIntegerFormulaForEveryState) {
    // Runs through 2^24 states, so it uses a plain comparison and stops at the first mismatch
    // instead of making one assertion per state.
    for (std::uint32_t s = 0; s <= stateMask; ++s) {
        const int exact = drawOfState(s);
        if (scaledDraw(static_cast<float>(s) / 16777216.0F) != exact) {
            FAIL() << "state " << std::hex << s;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Why generation never waits for the clock

TEST(HeldClock, LowByteCycleVisitsAll256Values) {
    std::bitset<256> seen;
    std::uint32_t b = 0;
    int length = 0;
    do {
        seen.set(b);
        // 253 and 195 are the step's multiplier and increment modulo 256. The cycle begins 0, 195,
        // 122.
        b = (253 * b + 195) % 256;
        ++length;
    } while (b != 0 && length <= 256);
    EXPECT_EQ(length, 256);
    EXPECT_TRUE(seen.all());
    // The step's low byte follows that rule whatever the upper bits.
    std::mt19937 engine(7);
    for (int i = 0; i < 4096; ++i) {
        const std::uint32_t s = engine() & stateMask;
        RandomSource random(s);
        random.nextUniform();
        // Carries move only upwards, so the low byte of the next state depends on nothing but the
        // current low byte. Reseeding keeps that byte too, so the cycle continues across reseeds.
        EXPECT_EQ(random.state() % 256, (253 * (s % 256) + 195) % 256);
    }
}

TEST(HeldClock, EveryHGivesEveryValueWithin256Draws) {
    // For every H the draws on a held clock run around the low-byte cycle; every value 0..11
    // must occur on it, and the longest wait for a value from any start is the largest gap.
    std::array<std::uint32_t, 256> cycle{};
    std::uint32_t b = 0;
    for (auto& entry : cycle) {
        // The entries are stored in the order the steps visit them, so neighbouring indices are
        // consecutive draws and index distances can be read as waiting times.
        entry = b;
        b = (253 * b + 195) % 256;
    }
    int longestWait = 0;
    for (std::uint32_t h = 0; h <= 0xFFFF; ++h) {
        std::array<int, 12> first{};
        std::array<int, 12> last{};
        std::array<int, 12> longestGap{};
        // -1 marks a value not yet drawn; 0 would not do, as it is a valid position.
        first.fill(-1);
        for (int i = 0; i < 256; ++i) {
            // Builds the state that a reseed with hash h leaves for this low byte, so no clock
            // reading that produces h is needed.
            RandomSource random(h * 256 + cycle[static_cast<std::size_t>(i)]);
            const auto n = static_cast<std::size_t>(scaledDraw(random.nextUniform()));
            if (first[n] < 0) {
                first[n] = i;
            } else {
                // The gap must be taken before the last position is overwritten below.
                longestGap[n] = std::max(longestGap[n], i - last[n]);
            }
            last[n] = i;
        }
        for (std::size_t n = 0; n < 12; ++n) {
            if (first[n] < 0) FAIL() << "H " << std::hex << h << " never draws " << std::dec << n;
            // The positions form a ring, so the gap from the last occurrence round to the first
            // counts as well. First at 3 and last at 250 gives 3 + 256 - 250 = 9; a value drawn
            // once on the cycle gives 256.
            const int wrapGap = first[n] + 256 - last[n];
            longestWait = std::max({longestWait, longestGap[n], wrapGap});
        }
    }
    EXPECT_LE(longestWait, 256);
    RecordProperty("longestWaitOnHeldClock", longestWait);
    std::cout << "[          ] longest wait for a value on a held clock, over all H: " << longestWait
              << " draws\n";
}

TEST(HeldClock, CellTwentyFiveWithEightExclusionsGetsItsValueWithin256Draws) {
    // Look for puzzles whose cell 25 faces 8 different values on a held clock, and count
    // that cell's draws.
    int found = 0;
    int longestCell25 = 0;
    int longestAnyCell = 0;
    std::mt19937 engine(25);
    for (int attempt = 0; attempt < 20000 && found < 50; ++attempt) {
        // A day has 8640000 hundredths of a second, so readings run from 0.00 to 86399.99. The
        // reading stays fixed for the whole puzzle.
        const auto reading = static_cast<ClockReading>(static_cast<double>(engine() % 8640000) / 100.0);
        RandomSource random(engine() & stateMask);
        RecordingClock clock(random, [reading] { return reading; });
        PuzzleGenerator generator(random, clock.reader());
        PuzzleGrid grid;
        generator.generate(grid);
        const auto draws = checkReplay(grid, clock.takeDrawStates());
        for (int cell = 1; cell <= 25; ++cell) longestAnyCell = std::max(longestAnyCell, draws[cell]);
        // Cell 25's row and column neighbours may share values, so the set can be smaller than 8.
        // In the first noon puzzle they are 9, 7, 8, 2 and 3, 7, 4, 9, which leaves 6 different
        // values. With 8, just one digit can be accepted, which is the hardest case.
        std::set<int> excluded;
        for (const int other : expectedCompareSets[25]) excluded.insert(valueOf(grid, other));
        if (excluded.size() == 8) {
            ++found;
            longestCell25 = std::max(longestCell25, draws[25]);
            EXPECT_LE(draws[25], 256);
            EXPECT_EQ(excluded.count(valueOf(grid, 25)), 0U);
        }
    }
    // Without this check the test would pass even if the search had never met the case it is
    // about.
    EXPECT_GT(found, 0) << "no puzzle with 8 excluded values at cell 25";
    EXPECT_LE(longestAnyCell, 256);
    std::cout << "[          ] " << found << " puzzles with 8 exclusions at cell 25, longest wait there "
              << longestCell25 << " draws; longest for any cell " << longestAnyCell << "\n";
}

// ---------------------------------------------------------------------------------------------
// The given/open pattern and the compare sets

TEST(CellPattern, ThirteenGivenTwelveOpenInACheckerboard) {
    std::vector<std::pair<int, int>> open;
    int given = 0;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column) {
            EXPECT_NE(isGivenCell(row, column), isOpenCell(row, column));
            const int cell = cellNumber(row, column);
            EXPECT_EQ(rowOfCell(cell), row);
            EXPECT_EQ(columnOfCell(cell), column);
            // With five columns, the number (row - 1) * 5 + column is odd exactly when row +
            // column is even. Cells 1 at (1, 1) and 7 at (2, 2) are given, while 2 at (1, 2) and 6
            // at (2, 1) are open.
            EXPECT_EQ(isGivenCell(row, column), cell % 2 == 1) << "cell " << cell;
            if (isGivenCell(row, column)) {
                ++given;
            } else {
                open.emplace_back(row, column);
            }
        }
    }
    EXPECT_EQ(given, 13);
    const std::vector<std::pair<int, int>> listed = {{1, 2}, {1, 4}, {2, 1}, {2, 3}, {2, 5}, {3, 2},
                                                     {3, 4}, {4, 1}, {4, 3}, {4, 5}, {5, 2}, {5, 4}};
    // The vectors are compared in order, which works because the loops collect open cells row by
    // row, as the list has them.
    EXPECT_EQ(open, listed);
}

// Numbers start at 1 and run along the rows: (3, 3) is 2 * 5 + 3 = 13.
TEST(CellPattern, CellNumbering) {
    EXPECT_EQ(cellNumber(1, 1), 1);
    EXPECT_EQ(cellNumber(1, 5), 5);
    EXPECT_EQ(cellNumber(2, 1), 6);
    EXPECT_EQ(cellNumber(3, 3), 13);
    EXPECT_EQ(cellNumber(5, 5), 25);
}

TEST(CompareSets, AreTheEarlierCellsOfRowAndColumn) {
    for (int cell = 1; cell <= 25; ++cell) {
        // The comparison covers order as well as content, so compareSet must return ascending cell
        // numbers. Cell 14, in row 3 and column 4, gives 4, 9, 11, 12, 13.
        EXPECT_EQ(compareSet(cell), expectedCompareSets[static_cast<std::size_t>(cell)]) << "cell " << cell;
    }
    EXPECT_EQ(compareSet(25).size(), 8U);
}

// ---------------------------------------------------------------------------------------------
// The generator

TEST(PuzzleGrid, FreshGridIsEmpty) {
    const PuzzleGrid grid;
    // Rows, columns and cells count from 1, so the sizes are one above 5 and 25 and index 0 stays
    // unused.
    ASSERT_EQ(grid.hiddenNumbers.size(), 26U);
    ASSERT_EQ(grid.rowTotals.size(), 6U);
    ASSERT_EQ(grid.columnTotals.size(), 6U);
    for (const auto& text : grid.hiddenNumbers) EXPECT_TRUE(text.empty());
    for (const auto total : grid.rowTotals) EXPECT_EQ(total, 0);
    for (const auto& text : grid.columnTotals) EXPECT_TRUE(text.empty());
}

// The draw count includes rejected draws: 66 draws for 25 cells means 41 rejections. The arrays
// here count from 0, unlike the grid's accessors.
struct WorkedPuzzle {
    int draws;
    std::array<std::array<int, 5>, 5> rows;
    std::array<int, 5> rowTotals;
    std::array<int, 5> columnTotals;
};

// The worked example: the clock held at 43200.0 (noon) from program start.
const std::vector<WorkedPuzzle> noonPuzzles = {
    {66,
     {{{6, 5, 2, 7, 3}, {8, 4, 1, 5, 7}, {5, 3, 7, 6, 4}, {1, 2, 5, 3, 9}, {9, 7, 8, 2, 6}}},
     {23, 25, 25, 20, 32},
     {29, 21, 23, 23, 29}},
    {50,
     {{{6, 7, 5, 8, 2}, {8, 2, 1, 3, 7}, {4, 5, 8, 6, 3}, {2, 6, 9, 1, 8}, {1, 4, 2, 9, 5}}},
     {28, 21, 26, 26, 21},
     {21, 24, 25, 27, 25}},
};

TEST(PuzzleGenerator, NoonWorkedExampleDrawForDraw) {
    // The source, clock and generator are shared by both puzzles. The second puzzle depends on the
    // low byte the first one leaves behind, so a fresh source would not reproduce it.
    RandomSource random;
    RecordingClock clock(random, [] { return noon; });
    PuzzleGenerator generator(random, clock.reader());
    for (std::size_t p = 0; p < noonPuzzles.size(); ++p) {
        SCOPED_TRACE("puzzle " + std::to_string(p + 1));
        const WorkedPuzzle& expected = noonPuzzles[p];
        PuzzleGrid grid;
        generator.generate(grid);
        // Taking the reads resets the counter, so the second puzzle is compared with its own 50
        // and not with 116.
        EXPECT_EQ(clock.takeReads(), expected.draws);
        const auto states = clock.takeDrawStates();
        EXPECT_EQ(static_cast<int>(states.size()), expected.draws);
        if (p == 0) {
            ASSERT_FALSE(states.empty());
            EXPECT_EQ(states.front(), 0x8CEFC3U);
            EXPECT_EQ(drawOfState(states.front()), 6);
        }
        checkReplay(grid, states);
        for (int row = 1; row <= 5; ++row) {
            for (int column = 1; column <= 5; ++column) {
                EXPECT_EQ(grid.hiddenNumber(row, column),
                          std::to_string(expected.rows[static_cast<std::size_t>(row - 1)]
                                                      [static_cast<std::size_t>(column - 1)]))
                    << "row " << row << " column " << column;
            }
            EXPECT_EQ(grid.rowTotal(row), expected.rowTotals[static_cast<std::size_t>(row - 1)]) << "row " << row;
            // The loop variable serves as the column index here, which works because the grid is
            // square.
            EXPECT_EQ(grid.columnTotal(row), std::to_string(expected.columnTotals[static_cast<std::size_t>(row - 1)]))
                << "column " << row;
        }
        expectFinishedGridInvariants(grid);
    }
}

TEST(PuzzleGenerator, FillsNumbersAndRowTotalsBeforeColumnTotals) {
    // At every clock read during generation the column totals are still empty, and a row's
    // total is the sum of its cells drawn so far.
    RandomSource random;
    PuzzleGrid grid;
    int reads = 0;
    // The callback looks into the grid while generate is filling it, so the grid is captured by
    // reference and declared before the generator.
    PuzzleGenerator generator(random, [&] {
        ++reads;
        for (int column = 1; column <= 5; ++column) EXPECT_TRUE(grid.columnTotal(column).empty());
        for (int row = 1; row <= 5; ++row) {
            int sum = 0;
            for (int column = 1; column <= 5; ++column) {
                // Empty text marks a cell not drawn yet, and it has to be skipped because
                // std::stoi would throw on it.
                if (!grid.hiddenNumber(row, column).empty()) sum += std::stoi(grid.hiddenNumber(row, column));
            }
            EXPECT_EQ(grid.rowTotal(row), sum);
        }
        return noon;
    });
    generator.generate(grid);
    // The same start state and the same noon reading as the worked example lead to the same 66
    // draws.
    EXPECT_EQ(reads, 66);
    expectFinishedGridInvariants(grid);
}

TEST(PuzzleGenerator, MidnightPuzzlesAreValid) {
    RandomSource random;
    // Midnight hashes to 0, so each reseed leaves just the low byte. The draws of these puzzles
    // thus start from at most 256 different states.
    RecordingClock clock(random, [] { return midnight; });
    PuzzleGenerator generator(random, clock.reader());
    for (int p = 0; p < 20; ++p) {
        PuzzleGrid grid;
        generator.generate(grid);
        const auto states = clock.takeDrawStates();
        for (const auto s : states) EXPECT_LT(s, 1U << 24);
        checkReplay(grid, states);
        expectFinishedGridInvariants(grid);
    }
}

TEST(PuzzleGenerator, RejectsZeroTenAndElevenAtTheFirstCell) {
    // With the clock held at noon, pick low bytes whose first draw is 0, 10 or 11: cell 1 must
    // take further draws and never hold that value.
    for (const int rejected : {0, 10, 11}) {
        int tried = 0;
        for (std::uint32_t b = 0; b < 256 && tried < 3; ++b) {
            // Predicts the first draw: noon puts 0x58E5 above the low byte b, and one step
            // follows. Starting the source at b gives the same state after its reseed.
            if (drawOfState(stepOfState(0x58E500U + b)) != rejected) continue;
            ++tried;
            RandomSource random(b);
            RecordingClock clock(random, [] { return noon; });
            PuzzleGenerator generator(random, clock.reader());
            PuzzleGrid grid;
            generator.generate(grid);
            const auto states = clock.takeDrawStates();
            ASSERT_FALSE(states.empty());
            EXPECT_EQ(drawOfState(states.front()), rejected);
            const auto draws = checkReplay(grid, states);
            // The first draw is known to be rejected, so cell 1 needs at least one more.
            EXPECT_GE(draws[1], 2) << "low byte " << b;
            expectFinishedGridInvariants(grid);
        }
        // Fails if no low byte produced this value, since the loop body would then have tested
        // nothing.
        EXPECT_GT(tried, 0) << "no low byte draws " << rejected;
    }
}

// Clock sequences for the invariants: a time of day that advances in coarse ticks
// (steps of 5 or 6 hundredths after a varying number of reads), one that changes at every
// read, and one that jumps anywhere in the day.
enum class ClockKind { Ticking, EveryRead, Jumping };

std::string nameOf(ClockKind kind) {
    switch (kind) {
        case ClockKind::Ticking: return "Ticking";
        case ClockKind::EveryRead: return "EveryRead";
        case ClockKind::Jumping: return "Jumping";
    }
    return "Unknown";
}

void PrintTo(ClockKind kind, std::ostream* out) { *out << nameOf(kind); }

std::function<ClockReading()> clockOfKind(ClockKind kind, std::uint32_t seed) {
    // The state is held by shared pointers so that it outlives this function and copies of the
    // returned std::function advance one common sequence.
    auto engine = std::make_shared<std::mt19937>(seed);
    auto hundredths = std::make_shared<long>(static_cast<long>((*engine)() % 8640000));
    auto readsUntilTick = std::make_shared<int>(1);
    return [kind, engine, hundredths, readsUntilTick] {
        // The reading is taken before the clock advances, so a change shows at the next read. The
        // first read returns the seeded start time.
        const long now = *hundredths;
        switch (kind) {
            case ClockKind::Ticking:
                // After a tick, the new time is returned for the next 1 to 300 reads. The
                // remainder wraps past midnight: 8639998 plus 5 becomes 3, a reading of 0.03
                // seconds.
                if (--*readsUntilTick == 0) {
                    *hundredths = (*hundredths + 5 + static_cast<long>((*engine)() % 2)) % 8640000;
                    *readsUntilTick = 1 + static_cast<int>((*engine)() % 300);
                }
                break;
            case ClockKind::EveryRead: *hundredths = (*hundredths + 1) % 8640000; break;
            case ClockKind::Jumping: *hundredths = static_cast<long>((*engine)() % 8640000); break;
        }
        return static_cast<ClockReading>(static_cast<double>(now) / 100.0);
    };
}

class GeneratorInvariants : public ::testing::TestWithParam<ClockKind> {};

TEST_P(GeneratorInvariants, HoldOverManyPuzzles) {
    for (std::uint32_t run = 0; run < 20; ++run) {
        RandomSource random;  // each run from program start, the state carried over its puzzles
        // A separate seed for each run gives different but repeatable clock sequences, from 1000
        // to 1019.
        RecordingClock clock(random, clockOfKind(GetParam(), 1000 + run));
        PuzzleGenerator generator(random, clock.reader());
        for (int p = 0; p < 50; ++p) {
            PuzzleGrid grid;
            generator.generate(grid);
            const auto states = clock.takeDrawStates();
            EXPECT_EQ(clock.takeReads(), static_cast<int>(states.size()));
            // Each of the 25 cells needs at least one accepted draw.
            EXPECT_GE(states.size(), 25U);
            checkReplay(grid, states);
            expectFinishedGridInvariants(grid);
            // The helpers' failures do not end this test by themselves. Stopping here names the
            // first bad run and puzzle and avoids a flood of messages from those that follow.
            if (HasFailure()) FAIL() << "run " << run << " puzzle " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, GeneratorInvariants,
                         ::testing::Values(ClockKind::Ticking, ClockKind::EveryRead, ClockKind::Jumping),
                         [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace crossnumber
