#pragma once

#include <functional>
#include <vector>

#include "puzzle/PuzzleGrid.h"
#include "puzzle/RandomSource.h"

namespace crossnumber {

// N = floor(12 u), taken exactly (no rounding of the product to single precision): 0..11.
int scaledDraw(float uniform);

// The cells a draw for `cell` must differ from: every earlier cell of its row and of its
// column, in increasing order.
std::vector<int> compareSet(int cell);

// Fills a fresh grid: every draw reseeds the source from the clock first, retries included.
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
