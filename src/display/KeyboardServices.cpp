#include "display/KeyboardServices.h"

#include <chrono>
#include <cstdint>

namespace crossnumber {

namespace {
// How long a key read may block while no key is waiting: short enough that a key still
// reaches the screen within a frame, long enough that the polling loops leave the processor idle.
constexpr std::chrono::milliseconds keyWait{10};
}  // namespace

float secondsSinceMidnight(const TimeOfDay& time) {
    const std::int64_t hundredths = ((std::int64_t{time.hours} * 60 + time.minutes) * 60 + time.seconds) * 100 +
                            time.hundredths;
    // The double quotient is close enough that rounding it to single precision gives the
    // single-precision value nearest to the exact quotient.
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

KeyText KeyboardServices::readKey() {
    host_.present(screen_.memory());
    return host_.nextKey(keyWait);
}

}  // namespace crossnumber
