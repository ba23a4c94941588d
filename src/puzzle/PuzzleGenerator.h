#pragma once

#include <functional>
#include <vector>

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

private:
    int drawNumber();

    RandomSource& random_;
    std::function<ClockReading()> readClock_;
};

}  // namespace crossnumber
