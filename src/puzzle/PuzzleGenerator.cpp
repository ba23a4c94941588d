/*
 * Fills the grid cell by cell by drawing until a number fits, then adds up the columns. Live and
 * replayed generation share one loop and differ only in where the clock readings come from. Each
 * draw is recorded as it is made, rejected ones included, because a replay must repeat them all to
 * reach the same puzzle.
 */
#include "puzzle/PuzzleGenerator.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace crossnumber {

namespace {

// The number a cell's text reads as (its digits). from_chars rather than stoi: no exception path,
// which the page's build, built without exceptions, would otherwise carry as error printing.
int numericValue(const std::string& text) {
    // Stays 0 when the text does not start with a number, and 0 equals no acceptable number.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Draws of 0, 10 and 11 are refused here, so 1 to 9 keep equal shares of the range.
bool isAccepted(const PuzzleGrid& grid, int cell, int number) {
    // Every comparison is made and combined; the order has no effect.
    bool accepted = number >= 1 && number <= 9;
    for (const int other : compareSet(cell)) {
        accepted = accepted && number != numericValue(grid.hiddenNumber(other));
    }
    return accepted;
}

}  // namespace

int scaledDraw(float uniform) {
    // u = s / 2^24 has at most 24 significant bits, so 12 u is exact in double precision.
    return static_cast<int>(12.0 * static_cast<double>(uniform));
}

// In the 5 x 5 grid this gives at most 4 + 4 = 8 cells, so one of the nine numbers is always left.
std::vector<int> compareSet(int cell) {
    const int row = rowOfCell(cell);
    const int column = columnOfCell(cell);
    std::vector<int> cells;
    for (int other = 1; other < cell; ++other) {
        if (rowOfCell(other) == row || columnOfCell(other) == column) cells.push_back(other);
    }
    return cells;
}

PuzzleGenerator::PuzzleGenerator(RandomSource& random, std::function<ClockReading()> readClock)
    : random_(random), readClock_(std::move(readClock)) {}

int PuzzleGenerator::drawNumber(const std::function<ClockReading()>& readClock) {
    const ClockReading reading = readClock();
    const std::uint32_t hundredths = hundredthsOfClockReading(reading);
    std::vector<ReadingRun>& runs = lastDeal_.readings;
    // Equal readings in a row share a run: 500, 500, 501 become {500, 2} and {501, 1}.
    if (runs.empty() || runs.back().hundredths != hundredths) runs.push_back(ReadingRun{hundredths, 0});
    ++runs.back().draws;
    random_.reseedFromClock(reading);
    return scaledDraw(random_.nextUniform());
}

void PuzzleGenerator::generate(PuzzleGrid& grid) { generateWith(grid, readClock_); }

void PuzzleGenerator::generate(PuzzleGrid& grid, const PuzzleDeal& deal) {
    random_.setLowBits(deal.startBits);
    std::size_t run = 0;
    int drawsLeftInRun = deal.readings.empty() ? 0 : deal.readings.front().draws;
    generateWith(grid, [&deal, &run, &drawsLeftInRun] {
        if (deal.readings.empty()) return clockReadingOfHundredths(0);
        while (drawsLeftInRun <= 0 && run + 1 < deal.readings.size()) drawsLeftInRun = deal.readings[++run].draws;
        // May fall below zero in the last run, where the index no longer moves and the same
        // reading is served again.
        --drawsLeftInRun;
        return clockReadingOfHundredths(deal.readings[run].hundredths);
    });
}

void PuzzleGenerator::generateWith(PuzzleGrid& grid, const std::function<ClockReading()>& readClock) {
    // Taken before the first draw, which moves the random state on.
    lastDeal_ = PuzzleDeal{static_cast<std::uint8_t>(random_.state() & 0xFFU), {}};
    for (int cell = 1; cell <= 25; ++cell) {
        int number = drawNumber(readClock);
        while (!isAccepted(grid, cell, number)) number = drawNumber(readClock);
        // Stored before the next cell is drawn, as isAccepted compares against the grid's text.
        grid.hiddenNumbers[static_cast<std::size_t>(cell)] = std::to_string(number);
        auto& rowTotal = grid.rowTotals[static_cast<std::size_t>(rowOfCell(cell))];
        // Adds to what is there, so the row totals must start at zero; column totals are
        // overwritten.
        rowTotal = static_cast<std::int16_t>(rowTotal + number);
    }
    for (int column = 1; column <= 5; ++column) {
        int sum = 0;
        for (int row = 1; row <= 5; ++row) sum += numericValue(grid.hiddenNumber(row, column));
        grid.columnTotals[static_cast<std::size_t>(column)] = std::to_string(sum);
    }
}

}  // namespace crossnumber
