#pragma once

#include <cstdint>

namespace crossnumber {

// The time of day in seconds since midnight with hundredths, to the nearest single-precision
// value (0 <= T < 86400).
using ClockReading = float;

inline constexpr std::uint32_t hundredthsPerDay = 8640000;

// The reading of a time of day given in hundredths of a second since midnight, and back. Every
// hundredth of the day has a reading of its own, so the two are exact inverses.
ClockReading clockReadingOfHundredths(std::uint32_t hundredths);
std::uint32_t hundredthsOfClockReading(ClockReading reading);

// The run's pseudo-random source: one 24-bit state, reseeded from the clock before every draw.
class RandomSource {
public:
    static constexpr std::uint32_t initialState = 0x050000;  // 327680
    static constexpr std::uint32_t multiplier = 0xFD43FD;    // 16598013
    static constexpr std::uint32_t increment = 0xC39EC3;     // 12820163
    static constexpr std::uint32_t modulus = 1U << 24;

    RandomSource() = default;
    // Starts from an arbitrary state (taken mod 2^24); for tests.
    explicit RandomSource(std::uint32_t state) : state_(state % modulus) {}

    // A 16-bit hash of a clock reading: the reading is widened to a double, and bits 63 to 48
    // of its bit pattern are combined by exclusive or with bits 47 to 32.
    [[nodiscard]] static std::uint16_t clockHash(ClockReading t);
    // Puts the clock reading's hash into bits 8 to 23 of the state; bits 0 to 7 stay as they are.
    void reseedFromClock(ClockReading t);
    // Advances the generator one step and returns the new state divided by 2^24: a value in
    // [0, 1) that single precision holds exactly.
    float nextUniform();

    [[nodiscard]] std::uint32_t state() const { return state_; }
    // Replaces bits 0 to 7, the only bits of the state that survive the next reseed.
    void setLowBits(std::uint8_t bits) { state_ = (state_ & ~0xFFU) | bits; }

private:
    std::uint32_t state_ = initialState;
};

}  // namespace crossnumber
