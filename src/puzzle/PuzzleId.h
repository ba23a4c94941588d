#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "puzzle/PuzzleDeal.h"
#include "puzzle/PuzzleGrid.h"

namespace crossnumber {

// A puzzle id names a deal in characters that are hard to confuse: the digits and the capital
// letters without I, L, O and U, read in either case. A puzzle whose draws all saw one clock
// reading (nearly every puzzle) has an id of 8 characters; one whose draws straddle a clock
// tick has a longer one.
//
// Layout: data characters, then one check character (the sum of each data character's value
// times its place, 1 to 30 over and over, modulo 31). The first 7 data characters are a 35-bit
// number, most significant first: its top 3 bits are the number of readings after the first
// (7: that number follows as a varint), its low 32 bits start bits x 8640000 + the first
// reading's hundredths. Each later reading follows as two varints: the draws that saw the
// reading before it, less 1, and how many hundredths later it is (modulo a day), less 1. A
// varint is 4-bit groups, most significant first, each but the last with 16 added.
inline constexpr std::string_view puzzleIdAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
inline constexpr std::size_t shortPuzzleIdLength = 8;
inline constexpr std::size_t maxPuzzleIdLength = 4096;

std::string puzzleIdOf(const PuzzleDeal& deal);

struct PuzzleIdReading {
    std::optional<PuzzleDeal> deal;  // set when the id names a puzzle
    std::string error;               // otherwise one line saying what is wrong with it
};

// Reads an id: its characters, its check character, its fields, and that its readings are the
// ones the puzzle's draws see (no reading after the puzzle is complete).
PuzzleIdReading readPuzzleId(std::string_view id);

// The id in its canonical form (capitals), or empty when it names no puzzle.
std::string canonicalPuzzleId(std::string_view id);

struct DealtPuzzle {
    PuzzleGrid grid;
    PuzzleDeal deal;  // what the generation read, the draws of its last reading counted
};

// Generates the puzzle of a deal on a random source of its own.
DealtPuzzle dealPuzzle(const PuzzleDeal& deal);

}  // namespace crossnumber
