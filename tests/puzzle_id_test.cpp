// Puzzle ids and the daily puzzle: what an id names, its checks, and the date rule.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "puzzle/DailyPuzzle.h"
#include "puzzle/PuzzleGenerator.h"
#include "puzzle/PuzzleId.h"
#include "puzzle/RandomSource.h"
#include "support/HeadlessRun.h"

namespace crossnumber {
namespace {

// The first puzzle of a run with the clock held at noon, row by row.
constexpr std::string_view noonPuzzleId = "0043TR0K";

// Cells are numbered from 1 to 25 along the rows, so the first five characters are the top row:
// the noon string starts 65273. Totals are left out, so a test that cares about them must compare
// them separately.
std::string rowsOf(const PuzzleGrid& grid) {
    std::string rows;
    for (int cell = 1; cell <= 25; ++cell) rows += grid.hiddenNumber(cell);
    return rows;
}

TEST(PuzzleId, TheNoonPuzzleHasTheIdTheReadmeGives) {
    testing::HeadlessRun run;
    run.host.setTimeOfDay(testing::noon);
    run.run();
    EXPECT_EQ(rowsOf(run.game.grid()), "6527384157537641253997826");
    EXPECT_EQ(puzzleIdOf(run.game.deal()), noonPuzzleId);

    // From here the puzzle is rebuilt from the id alone, without the run above. Noon is 12 x
    // 360000 = 4320000 hundredths, and the clock stands still, so one reading serves all 66 draws.
    const PuzzleIdReading reading = readPuzzleId(noonPuzzleId);
    ASSERT_TRUE(reading.deal) << reading.error;
    EXPECT_EQ(rowsOf(dealPuzzle(*reading.deal).grid), "6527384157537641253997826");
    EXPECT_EQ(reading.deal->startBits, 0);
    ASSERT_EQ(reading.deal->readings.size(), 1U);
    EXPECT_EQ(reading.deal->readings[0].hundredths, 4320000U);
    EXPECT_EQ(reading.deal->readings[0].draws, 66);
}

TEST(PuzzleId, IdsOfOneReadingNameTheirDealAndComeBackTheSame) {
    // The deals take both ends of each range: start bits 0 and 255, the day's first and last
    // hundredth. Their draw counts are left at 0 and not compared below, because reading an id
    // fills in the real count, as the 66 at noon shows.
    const std::vector<PuzzleDeal> deals = {
        {0, {{0, 0}}}, {255, {{hundredthsPerDay - 1, 0}}}, {0, {{4320000, 0}}}, {17, {{3723456, 0}}}, {128, {{1, 0}}},
    };
    for (const PuzzleDeal& deal : deals) {
        const std::string id = puzzleIdOf(deal);
        EXPECT_EQ(id.size(), shortPuzzleIdLength) << id;
        std::string lower = id;
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& written : {id, lower}) {
            const PuzzleIdReading reading = readPuzzleId(written);
            ASSERT_TRUE(reading.deal) << written << ": " << reading.error;
            EXPECT_EQ(reading.deal->startBits, deal.startBits) << written;
            EXPECT_EQ(reading.deal->readings.front().hundredths, deal.readings.front().hundredths) << written;
            EXPECT_EQ(puzzleIdOf(*reading.deal), id);
            EXPECT_EQ(canonicalPuzzleId(written), id);
        }
    }
}

// Puzzles dealt one after another, the random source carrying over, from a clock that moves
// on a hundredth every few reads: some puzzles see one reading, some straddle a tick.
TEST(PuzzleId, PuzzlesFromAMovingClockAreDealtAgainByTheirIds) {
    for (const int readsPerTick : {7, 40, 1000}) {
        RandomSource random;
        int reads = 0;
        std::uint32_t now = hundredthsPerDay - 300;  // runs over midnight too
        // The generator's clock shares these counters by reference, so they must outlive it, and
        // the count runs on from puzzle to puzzle. At 7 reads a tick, reads 1 to 6 give the
        // starting time and read 7 already gives the next hundredth.
        PuzzleGenerator generator(random, [&] {
            if (++reads % readsPerTick == 0) now = (now + 1) % hundredthsPerDay;
            return clockReadingOfHundredths(now);
        });
        int straddling = 0;
        int single = 0;
        for (int puzzle = 0; puzzle < 40; ++puzzle) {
            PuzzleGrid grid;
            generator.generate(grid);
            const std::string id = puzzleIdOf(generator.lastDeal());
            (generator.lastDeal().readings.size() > 1 ? straddling : single) += 1;
            // An id has the short length exactly when its deal has a single reading; further
            // readings make it longer.
            EXPECT_EQ(id.size() > shortPuzzleIdLength, generator.lastDeal().readings.size() > 1) << id;
            const PuzzleIdReading reading = readPuzzleId(id);
            ASSERT_TRUE(reading.deal) << id << ": " << reading.error;
            EXPECT_EQ(*reading.deal, generator.lastDeal()) << id;
            const DealtPuzzle dealt = dealPuzzle(*reading.deal);
            // The replay sees neither the random source nor the clock used above, so a match shows
            // that the deal holds everything the puzzle depends on.
            EXPECT_EQ(rowsOf(dealt.grid), rowsOf(grid)) << id;
            EXPECT_EQ(dealt.grid.rowTotals, grid.rowTotals) << id;
            EXPECT_EQ(dealt.grid.columnTotals, grid.columnTotals) << id;
        }
        EXPECT_GT(straddling, 0) << readsPerTick;
        // Only the slowest clock is required to leave some puzzle within a single reading; the
        // faster ones may tick during each of the 40.
        if (readsPerTick == 1000) {
            EXPECT_GT(single, 0);
        }
    }
}

// A valid id with its check character put right after a change, to reach the later checks.
std::string withCheck(std::string data) {
    // Any answer other than the check failure ends the search, even another error, which is what
    // the callers want. The data therefore needs at least seven characters, all from the alphabet,
    // or the first candidate would come back with a length or character error.
    for (const char check : puzzleIdAlphabet) {
        std::string id = data + check;
        if (readPuzzleId(id).error.find("does not check out") == std::string::npos) return id;
    }
    return data;
}

TEST(PuzzleId, BadIdsAreRefusedWithTheirReason) {
    // A puzzle that straddles a tick, given one more reading than its draws reach.
    PuzzleDeal tooManyReadings = dealPuzzle({0, {{4320000, 0}}}).deal;
    // The noon puzzle is already complete after 66 draws, so a second reading is never reached.
    tooManyReadings.readings.push_back({4320005, 0});
    std::string mistyped(noonPuzzleId);
    // This turns 0043TR0K into 0041TR0K. Both digits are allowed in ids, so only the check
    // character can reveal the change.
    mistyped[3] = '1';
    struct Case {
        std::string id;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"", "a puzzle id is empty"},
        {std::string(maxPuzzleIdLength + 1, '0'), "a puzzle id has at most 4096 characters, not 4097"},
        {"0000OOOG", "'O' is not used in puzzle ids (0-9 and A-Z without I, L, O and U)"},
        {"00I0000G", "'I' is not used in puzzle ids"},
        {"0000-000G", "'-' is not used in puzzle ids"},
        {"0000 000G", "character code 32 is not used in puzzle ids"},
        {"000000G", "is too short: a puzzle id has at least 8 characters"},
        {mistyped, "does not check out: a character is mistyped"},
        {withCheck("ZZZZZZZ"), "is out of range: it names no puzzle"},
        {withCheck("0000000A"), "is out of range: it names no puzzle"},
        {puzzleIdOf(tooManyReadings), "is out of range: the puzzle is complete after 66 draws, before its last clock reading"},
    };
    // Each reason is matched as a part of the message, so the wording around it may vary, but the
    // message must stay on one line. A refused id has an empty canonical form.
    for (const Case& c : cases) {
        const PuzzleIdReading reading = readPuzzleId(c.id);
        EXPECT_FALSE(reading.deal) << c.id;
        EXPECT_NE(reading.error.find(c.reason), std::string::npos) << c.id << ": " << reading.error;
        EXPECT_EQ(reading.error.find('\n'), std::string::npos);
        EXPECT_EQ(canonicalPuzzleId(c.id), "");
    }
}

TEST(DailyPuzzle, DatesAreNumberedFromTheFirstOf2027) {
    struct Case {
        std::string date;
        int number;
    };
    // The later cases count across the leap day: 2028-02-29 is 365 + 31 + 29 = 425, and 2031-01-01
    // is 365 + 366 + 365 + 365 + 1 = 1462.
    const std::vector<Case> cases = {
        {"2027-01-01", 1}, {"2027-01-15", 15}, {"2027-12-31", 365}, {"2028-02-29", 425}, {"2028-03-01", 426}, {"2031-01-01", 1462},
    };
    for (const Case& c : cases) {
        const DailyNumberReading reading = readDailyDate(c.date);
        EXPECT_EQ(reading.number, c.number) << c.date << ": " << reading.error;
    }
    // Number 0 marks a refused date, since real numbers start at 1. The loop variable is a
    // std::string so that the quoted date can be joined with + below.
    for (const std::string bad : {"2026-12-31", "2027-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "27-01-01",
                                  "2027/01/01", "2027-1-1", "", "2027-01-01x"}) {
        const DailyNumberReading reading = readDailyDate(bad);
        EXPECT_EQ(reading.number, 0) << bad;
        EXPECT_NE(reading.error.find("date \"" + bad + "\""), std::string::npos) << reading.error;
    }
}

// The rule as the README writes it: x = n 1000003 mod 2211840000.
TEST(DailyPuzzle, TheDealFollowsTheWrittenRule) {
    struct Case {
        int number;
        std::uint8_t startBits;
        std::uint32_t hundredths;
    };
    // The modulus is 256 x 8640000, so x splits into start bits (x / 8640000) and hundredths (the
    // remainder). For n = 9, x = 9000027 gives 1 and 360027. 2211 is the last number before x
    // wraps round: it gives 2211006633, hence 255 and 7806633.
    const std::vector<Case> cases = {{1, 0, 1000003}, {9, 1, 360027}, {2211, 255, 7806633}};
    for (const Case& c : cases) {
        const PuzzleDeal deal = dailyDeal(c.number);
        EXPECT_EQ(deal.startBits, c.startBits) << c.number;
        ASSERT_EQ(deal.readings.size(), 1U);
        EXPECT_EQ(deal.readings[0].hundredths, c.hundredths) << c.number;
        EXPECT_EQ(puzzleIdOf(deal).size(), shortPuzzleIdLength);
        EXPECT_TRUE(readPuzzleId(puzzleIdOf(deal)).deal);
    }
    EXPECT_NE(puzzleIdOf(dailyDeal(1)), puzzleIdOf(dailyDeal(2)));
}

}  // namespace
}  // namespace crossnumber
