#pragma once

#include <cstdint>

#include "machine/Host.h"
#include "machine/ScreenServices.h"

namespace crossnumber {

// Seconds since midnight with hundredths, to the nearest single-precision value.
float secondsSinceMidnight(const TimeOfDay& time);

// The keyboard, its lock byte and the time-of-day clock.
class KeyboardServices {
public:
    KeyboardServices(Host& host, const ScreenServices& screen) : host_(host), screen_(screen) {}

    // Never waits for a key: empty when none is waiting, one character for an ordinary key,
    // code 0 and the scan code for an extended key. Shows any change of the screen first.
    // When nothing happened since the last read, which found no key (no drawing, no busy
    // count, no clock read, no lock write), the program is only polling: the host may then
    // block until its next input or window event instead of returning at once.
    // A press of the pointer reads as a blank: the key that both screens waiting for a key
    // take (the title screen any key, the Solution view only the blank).
    KeyText readKey();
    // The same read with a press as it came: the board acts on where the press landed.
    PlayerInput readInput();
    [[nodiscard]] std::uint8_t readKeyboardFlags() const { return host_.keyboardFlags(); }
    void writeKeyboardFlags(std::uint8_t flags) {
        ++otherCalls_;
        host_.setKeyboardFlags(flags);
    }
    // The time of day as a single-precision count of seconds since midnight.
    float readClock() {
        ++otherCalls_;
        return secondsSinceMidnight(host_.timeOfDay());
    }

private:
    // Grows with every drawing, busy count, clock read and lock write: unchanged across two
    // empty key reads, the program did nothing in between but poll.
    [[nodiscard]] std::uint64_t work() const { return screen_.memory().revision + screen_.busyDelays() + otherCalls_; }

    Host& host_;
    const ScreenServices& screen_;
    std::uint64_t otherCalls_ = 0;  // clock reads and lock writes
    // What the last key read saw, to tell a polling loop from a program at work.
    bool lastReadEmpty_ = false;
    std::uint64_t workAtLastRead_ = 0;
};

}  // namespace crossnumber
