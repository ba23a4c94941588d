#pragma once

#include <functional>
#include <vector>

#include "puzzle/PuzzleDeal.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/RandomSource.h"

namespace crossnumber {

// The number 0 to 11 that a uniform value u in [0, 1) draws: floor(12 u), with the product
// formed exactly rather than rounded to single precision.
int scaledDraw(float uniform);

// The cells a draw for `cell` must differ from: every earlier cell of its row and of its
// column, in increasing order.
std::vector<int> compareSet(int cell);

// Fills a fresh grid with hidden numbers and totals. Every draw, a retried one included,
// first reseeds the random source from the clock.
class PuzzleGenerator {
public:
    PuzzleGenerator(RandomSource& random, std::function<ClockReading()> readClock);

    void generate(PuzzleGrid& grid);
    // Generates the puzzle of a deal instead of reading the clock: the random source's low bits
    // are set to the deal's, and each draw sees the deal's reading for it (the last reading
    // for every draw beyond the deal's). The random source carries on from there as always.
    void generate(PuzzleGrid& grid, const PuzzleDeal& deal);

    // What the last generation read: its start bits and its draws' clock readings.
    [[nodiscard]] const PuzzleDeal& lastDeal() const { return lastDeal_; }

private:
    void generateWith(PuzzleGrid& grid, const std::function<ClockReading()>& readClock);
    int drawNumber(const std::function<ClockReading()>& readClock);

    RandomSource& random_;
    std::function<ClockReading()> readClock_;
    PuzzleDeal lastDeal_;
};

}  // namespace crossnumber
