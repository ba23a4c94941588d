/*
 * Plays a scripted run without a display or real time. Scripted events carry a due time on a
 * simulated clock, which moves through busy waits, explicit advances and waiting reads; due events
 * then pass into the key buffer or the lock byte. Stop conditions in the read, wait and clock
 * calls end the run by throwing HeadlessStop.
 */
#include "hosts/headless/HeadlessHost.h"

#include <algorithm>
#include <utility>

namespace crossnumber {

void HeadlessHost::pressKey(KeyText key) { script_.push_back({scriptTime_, PlayerInput{std::move(key), {}}}); }

void HeadlessHost::pressAt(PicturePoint point) { script_.push_back({scriptTime_, PlayerInput{{}, point}}); }

void HeadlessHost::pressKeys(std::string_view keys) {
    for (const char c : keys) pressKey(KeyText(1, c));
}

void HeadlessHost::pressExtendedKey(int scanCode) {
    // Code 0 and the scan code, the form commandOf expects: 0x48 becomes the key for MoveUp.
    pressKey(KeyText{'\0', static_cast<char>(scanCode)});
}

void HeadlessHost::changeKeyboardFlags(std::uint8_t flags) { script_.push_back({scriptTime_, FlagsChange{flags}}); }

void HeadlessHost::setTimeOfDaySequence(std::vector<TimeOfDay> times) {
    // timeOfDay indexes the list without checking, so it must hold at least one time.
    if (times.empty()) times.push_back(TimeOfDay{});
    timesOfDay_ = std::move(times);
    nextTimeOfDay_ = 0;
}

void HeadlessHost::advance(Microseconds duration) {
    now_ += duration;
    deliverDueEvents();
}

// Puts the script's due events into effect, in order: keys and presses into the buffer, lock
// changes onto the lock byte.
void HeadlessHost::deliverDueEvents() {
    // Looks at the front event alone, so one that is not due, or finds the buffer full, holds back
    // those behind it.
    while (!script_.empty() && script_.front().due <= now_) {
        Event& event = script_.front();
        if (const auto* change = std::get_if<FlagsChange>(&event.action)) {
            keyboardFlags_ = change->flags;
        } else {
            // A script never loses keys: they wait until the program has read enough.
            if (buffer_.size() >= keyBufferSize) return;
            buffer_.push_back(std::move(std::get<PlayerInput>(event.action)));
        }
        script_.pop_front();
    }
}

void HeadlessHost::present(const DisplayMemory& display) {
    if (display.revision != presentedRevision_) {
        presentedRevision_ = display.revision;
        ++presentCount_;
    }
}

PlayerInput HeadlessHost::nextInput(KeyWait wait) {
    ++keyReads_;
    if (wait == KeyWait::untilInput) ++blockingKeyReads_;
    deliverDueEvents();
    if (scriptRefill_ && scriptUsedUp() && idlePolls_ >= idlePollsBeforeStop_) {
        // Keeps events added by the refill from being stamped earlier than the present.
        scriptTime_ = std::max(scriptTime_, now_);
        scriptRefill_();
        deliverDueEvents();
    }
    // The clock jumps once. If that event changes the locks, the buffer stays empty and even a
    // waiting read returns an empty input.
    if (wait == KeyWait::untilInput && buffer_.empty() && !script_.empty()) {
        // Nothing waiting: the wait ends when the next scripted event falls due.
        advance(std::max(Microseconds::zero(), script_.front().due - now_));
    }
    if (!buffer_.empty()) {
        PlayerInput input = std::move(buffer_.front());
        buffer_.pop_front();
        idlePolls_ = 0;
        return input;
    }
    if (script_.empty()) {
        // With a limit of 3, three reads in a row return empty and the fourth throws.
        if (idlePolls_ >= idlePollsBeforeStop_) throw HeadlessStop{};
        ++idlePolls_;
    }
    return {};
}

void HeadlessHost::busyWait(std::int64_t count) {
    if (stopAtTime_ && now_ >= *stopAtTime_) throw HeadlessStop{};
    advance(busyCountDuration * count);
}

TimeOfDay HeadlessHost::timeOfDay() {
    ++clockReads_;
    if (clockReads_ == stopAtClockRead_) throw HeadlessStop{};
    const TimeOfDay time = timesOfDay_[nextTimeOfDay_];
    // The last time repeats: a list of two gives the first, the second, then the second again.
    if (nextTimeOfDay_ + 1 < timesOfDay_.size()) ++nextTimeOfDay_;
    return time;
}

void HeadlessHost::holdFinalScreen(const DisplayMemory& display) {
    present(display);
    finalScreenHeld_ = true;
}

}  // namespace crossnumber
