/*
 * Turns a deal into a short, checked text and back. Both directions work on a list of 5-bit
 * values, one per character: a fixed head of seven, varints for later readings and a check value
 * at the end, so a change of layout has to be made in the writer and the reader alike. Reading
 * tests length, characters, check value and field ranges, then generates the puzzle to confirm the
 * readings; the first test that fails supplies the error text. No state is kept between calls.
 */
#include "puzzle/PuzzleId.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "puzzle/PuzzleGenerator.h"
#include "puzzle/RandomSource.h"

namespace crossnumber {

namespace {

constexpr int headCharacters = 7;
constexpr std::uint64_t countInVarint = 7;
// The largest head without its count is 255 x 8640000 + 8639999 = 2211839999, which is below 2^32
// and so never runs into the three count bits above it.
constexpr std::uint64_t headValues = std::uint64_t{256} * hundredthsPerDay;
// 31 is prime and larger than the weights 1 to 30, so no weight drops out of the sum. A check
// value is 0 to 30 and hence never the letter Z.
constexpr int checkModulus = 31;

int valueOfCharacter(char character) {
    const char upper = (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
    const std::size_t place = puzzleIdAlphabet.find(upper);
    return place == std::string_view::npos || upper == '\0' ? -1 : static_cast<int>(place);
}

int checkValue(const std::vector<int>& values) {
    int sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) sum = (sum + values[i] * static_cast<int>(i % 30 + 1)) % checkModulus;
    return sum;
}

// Groups come off lowest first and are written in reverse. The number 20 gives the groups 4 and 1,
// written as 17 (1 with 16 added, as more follows) and then 4. The do loop makes zero one group of
// 0 rather than nothing.
void appendVarint(std::vector<int>& values, std::uint64_t number) {
    std::vector<int> groups;
    do {
        groups.push_back(static_cast<int>(number & 15U));
        number >>= 4U;
    } while (number != 0);
    for (std::size_t i = groups.size(); i-- > 0;) values.push_back(groups[i] + (i > 0 ? 16 : 0));
}

// Reads a varint at `place`; nullopt at the end of the data or for a number above `limit`.
std::optional<std::uint64_t> readVarint(const std::vector<int>& values, std::size_t& place, std::uint64_t limit) {
    std::uint64_t number = 0;
    while (place < values.size()) {
        const int value = values[place++];
        number = number * 16 + static_cast<std::uint64_t>(value & 15);
        // Tested after each group, so the number cannot overflow however many groups follow.
        if (number > limit) return std::nullopt;
        if (value < 16) return number;
    }
    return std::nullopt;
}

// An id above 40 characters is cut to 37 and three dots, which keeps the error on one short line.
std::string quoted(std::string_view id) {
    return id.size() <= 40 ? "\"" + std::string(id) + "\"" : "\"" + std::string(id.substr(0, 37)) + "...\"";
}

}  // namespace

std::string puzzleIdOf(const PuzzleDeal& deal) {
    // A deal without readings is encoded as one default run, so that front() and size() - 1 below
    // are valid.
    const std::vector<ReadingRun> runs = deal.readings.empty() ? std::vector<ReadingRun>{ReadingRun{}} : deal.readings;
    const std::uint64_t later = runs.size() - 1;
    const std::uint64_t head = (std::min(later, countInVarint) << 32U) +
                               std::uint64_t{deal.startBits} * hundredthsPerDay + runs.front().hundredths % hundredthsPerDay;
    std::vector<int> values;
    for (int i = headCharacters - 1; i >= 0; --i) values.push_back(static_cast<int>((head >> (5U * static_cast<unsigned>(i))) & 31U));
    if (later >= countInVarint) appendVarint(values, later);
    // The draws of the last run are not written: the reader finds them by generating the puzzle.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        appendVarint(values, static_cast<std::uint64_t>(std::max(runs[i - 1].draws, 1) - 1));
        // Adding a day before subtracting keeps the unsigned difference from wrapping when the
        // readings cross midnight: from 8639999 to 4 the step is 5, stored as 4.
        const std::uint32_t step = (runs[i].hundredths + hundredthsPerDay - runs[i - 1].hundredths % hundredthsPerDay) % hundredthsPerDay;
        appendVarint(values, (step + hundredthsPerDay - 1) % hundredthsPerDay);
    }
    values.push_back(checkValue(values));
    std::string id;
    for (const int value : values) id += puzzleIdAlphabet[static_cast<std::size_t>(value)];
    return id;
}

PuzzleIdReading readPuzzleId(std::string_view id) {
    const auto refuse = [](std::string why) { return PuzzleIdReading{std::nullopt, std::move(why)}; };
    if (id.empty()) return refuse("a puzzle id is empty");
    if (id.size() > maxPuzzleIdLength) {
        return refuse("a puzzle id has at most " + std::to_string(maxPuzzleIdLength) + " characters, not " +
                      std::to_string(id.size()));
    }
    std::vector<int> values;
    for (const char character : id) {
        const int value = valueOfCharacter(character);
        if (value < 0) {
            // Goes through unsigned char because a plain char may be signed, and a byte above 127
            // would then come out negative.
            const unsigned code = static_cast<unsigned char>(character);
            const std::string shown = code > 32 && code < 127 ? "'" + std::string(1, character) + "'"
                                                               : "character code " + std::to_string(code);
            return refuse("puzzle id " + quoted(id) + ": " + shown +
                          " is not used in puzzle ids (0-9 and A-Z without I, L, O and U)");
        }
        values.push_back(value);
    }
    // Eight characters leave seven once the check value is popped, exactly what the head loop
    // reads without a bounds test.
    if (values.size() < shortPuzzleIdLength) {
        return refuse("puzzle id " + quoted(id) + " is too short: a puzzle id has at least " +
                      std::to_string(shortPuzzleIdLength) + " characters");
    }
    const int check = values.back();
    values.pop_back();
    if (checkValue(values) != check) return refuse("puzzle id " + quoted(id) + " does not check out: a character is mistyped");

    const std::string outOfRange = "puzzle id " + quoted(id) + " is out of range: it names no puzzle";
    std::uint64_t head = 0;
    for (int i = 0; i < headCharacters; ++i) head = head * 32 + static_cast<std::uint64_t>(values[static_cast<std::size_t>(i)]);
    const std::uint64_t first = head & 0xFFFFFFFFU;
    if (first >= headValues) return refuse(outOfRange);
    std::size_t place = headCharacters;
    std::uint64_t later = head >> 32U;
    if (later == countInVarint) {
        const std::optional<std::uint64_t> count = readVarint(values, place, maxPuzzleIdLength);
        // A count below 7 fits in the head itself, so it is refused here; accepting it would give
        // one deal a second spelling.
        if (!count || *count < countInVarint) return refuse(outOfRange);
        later = *count;
    }
    PuzzleDeal deal{static_cast<std::uint8_t>(first / hundredthsPerDay),
                    {ReadingRun{static_cast<std::uint32_t>(first % hundredthsPerDay), 0}}};
    for (std::uint64_t i = 0; i < later; ++i) {
        const std::optional<std::uint64_t> draws = readVarint(values, place, maxPuzzleIdLength * 16);
        // With this limit the step is at most 8639999 after 1 is added, so a reading never equals
        // the one before it.
        const std::optional<std::uint64_t> step = readVarint(values, place, hundredthsPerDay - 2);
        if (!draws || !step) return refuse(outOfRange);
        // The draws belong to the run already at the back. The run appended below holds 0 draws
        // until the next pass, or the generation after the loop, fills them in.
        deal.readings.back().draws = static_cast<int>(*draws) + 1;
        const std::uint32_t next = (deal.readings.back().hundredths + static_cast<std::uint32_t>(*step) + 1) % hundredthsPerDay;
        deal.readings.push_back(ReadingRun{next, 0});
    }
    if (place != values.size()) return refuse(outOfRange);

    // The draws must use every reading, each for as many draws as the id says: then the id is
    // the one this puzzle's generation gives, and names it alone.
    DealtPuzzle dealt = dealPuzzle(deal);
    // The id does not carry this count, so it is copied over before comparing; otherwise the two
    // deals could differ in it alone.
    deal.readings.back().draws = dealt.deal.readings.back().draws;
    if (dealt.deal != deal) {
        return refuse("puzzle id " + quoted(id) + " is out of range: the puzzle is complete after " +
                      std::to_string(dealt.deal.draws()) + " draws, before its last clock reading");
    }
    return PuzzleIdReading{std::move(deal), {}};
}

// Costs a whole puzzle generation, since readPuzzleId runs one before it accepts an id.
std::string canonicalPuzzleId(std::string_view id) {
    const PuzzleIdReading reading = readPuzzleId(id);
    return reading.deal ? puzzleIdOf(*reading.deal) : std::string{};
}

DealtPuzzle dealPuzzle(const PuzzleDeal& deal) {
    RandomSource random;
    // The generator gets a constant clock and a random source in its initial state, so neither the
    // time of the call nor the draws of a game in progress come in through them.
    PuzzleGenerator generator(random, [] { return clockReadingOfHundredths(0); });
    DealtPuzzle dealt;
    generator.generate(dealt.grid, deal);
    dealt.deal = generator.lastDeal();
    return dealt;
}

}  // namespace crossnumber
