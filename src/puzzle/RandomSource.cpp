#include "puzzle/RandomSource.h"

#include <cmath>
#include <cstring>

namespace crossnumber {

ClockReading clockReadingOfHundredths(std::uint32_t hundredths) {
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

std::uint32_t hundredthsOfClockReading(ClockReading reading) {
    // Below 86400 a float is within 1/256 of its hundredth, far less than half a hundredth.
    const double hundredths = std::nearbyint(static_cast<double>(reading) * 100.0);
    return hundredths <= 0.0 ? 0U : static_cast<std::uint32_t>(hundredths);
}

std::uint16_t RandomSource::clockHash(ClockReading t) {
    // The double's bit pattern (memcpy rather than std::bit_cast, which the browser build's
    // standard library lacks).
    const double value = static_cast<double>(t);
    std::uint64_t pattern = 0;
    std::memcpy(&pattern, &value, sizeof pattern);
    return static_cast<std::uint16_t>(((pattern >> 48) ^ (pattern >> 32)) & 0xFFFFU);
}

void RandomSource::reseedFromClock(ClockReading t) {
    state_ = static_cast<std::uint32_t>(clockHash(t)) * 256U + state_ % 256U;
}

float RandomSource::nextUniform() {
    // 64-bit product: state and multiplier are both below 2^24.
    const std::uint64_t next = (static_cast<std::uint64_t>(state_) * multiplier + increment) % modulus;
    state_ = static_cast<std::uint32_t>(next);
    return static_cast<float>(state_) / static_cast<float>(modulus);
}

}  // namespace crossnumber
