#pragma once

#include <cstdint>
#include <vector>

namespace crossnumber {

// One clock reading and the number of consecutive draws that saw it.
struct ReadingRun {
    std::uint32_t hundredths = 0;  // hundredths of a second since midnight
    int draws = 0;

    friend bool operator==(const ReadingRun&, const ReadingRun&) = default;
};

// Everything a puzzle depends on: the random source's low 8 bits when its generation starts
// (the reseed replaces the rest before the first draw) and the clock readings its draws saw,
// in order. Dealing from it gives the same puzzle on any host.
struct PuzzleDeal {
    std::uint8_t startBits = 0;
    std::vector<ReadingRun> readings;

    [[nodiscard]] int draws() const {
        int total = 0;
        for (const ReadingRun& run : readings) total += run.draws;
        return total;
    }
    friend bool operator==(const PuzzleDeal&, const PuzzleDeal&) = default;
};

}  // namespace crossnumber
