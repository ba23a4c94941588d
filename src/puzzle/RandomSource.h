#pragma once

#include <cstdint>

namespace crossnumber {

// The time of day in seconds since midnight with hundredths, to the nearest single-precision
// value (0 <= T < 86400).
using ClockReading = float;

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

    // H = (bits 63..48) XOR (bits 47..32) of the reading widened to a double.
    [[nodiscard]] static std::uint16_t clockHash(ClockReading t);
    // Replaces bits 8..23 of the state by the clock's H; bits 0..7 stay.
    void reseedFromClock(ClockReading t);
    // One step of the generator; returns the new state / 2^24, exact in single precision.
    float nextUniform();

    [[nodiscard]] std::uint32_t state() const { return state_; }

private:
    std::uint32_t state_ = initialState;
};

}  // namespace crossnumber
