#include "machine/KeyboardServices.h"

#include <cstdint>
#include <utility>

namespace crossnumber {

float secondsSinceMidnight(const TimeOfDay& time) {
    const std::int64_t hundredths = ((std::int64_t{time.hours} * 60 + time.minutes) * 60 + time.seconds) * 100 +
                            time.hundredths;
    // The double quotient is close enough that rounding it to single precision gives the
    // single-precision value nearest to the exact quotient.
    return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

PlayerInput KeyboardServices::readInput() {
    const bool onlyPolling = lastReadEmpty_ && work() == workAtLastRead_;
    host_.present(screen_.memory());
    PlayerInput input = host_.nextInput(onlyPolling ? KeyWait::untilInput : KeyWait::none);
    lastReadEmpty_ = input.empty();
    workAtLastRead_ = work();
    return input;
}

KeyText KeyboardServices::readKey() {
    PlayerInput input = readInput();
    return input.press ? KeyText(" ") : std::move(input.key);
}

}  // namespace crossnumber
