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

// Hands the script's due events to the core, in order: keys and presses as the player's, lock
// changes onto the lock byte.
void HeadlessHost::deliverDueEvents() {
    while (!script_.empty() && script_.front().due <= now_) {
        Event& event = script_.front();
        if (const auto* change = std::get_if<FlagsChange>(&event.action)) {
            core_.lockByteChanged(change->flags);
        } else {
            // A script never loses keys: they wait until the program has read enough.
            if (core_.inputsWaiting() >= keyBufferSize) return;
            PlayerInput& input = std::get<PlayerInput>(event.action);
            if (input.press) {
                core_.pressAt(*input.press);
            } else {
                core_.pressKey(std::move(input.key));
            }
        }
        script_.pop_front();
    }
}

void HeadlessHost::ScriptPlatform::waitForEvents(std::optional<PlatformTime> timeout) {
    // The virtual clock runs on to the deadline or to the script's next event, whichever is first.
    std::optional<PlatformTime> until;
    if (timeout) until = host_.now_ + *timeout;
    if (!host_.script_.empty() && (!until || host_.script_.front().due < *until)) until = host_.script_.front().due;
    if (until) host_.advance(std::max(PlatformTime::zero(), *until - host_.now_));
    host_.deliverDueEvents();
}

void HeadlessHost::readScreenText(std::function<void(int, const std::string&)> line,
                                  std::function<void(const std::string&)> announce) {
    textLine_ = std::move(line);
    announce_ = std::move(announce);
}

void HeadlessHost::present(const DisplayMemory& display) {
    if (display.revision != presentedRevision_) {
        presentedRevision_ = display.revision;
        ++presentCount_;
    }
    core_.present(display);
}

PlayerInput HeadlessHost::nextInput(KeyWait wait) {
    ++keyReads_;
    if (wait == KeyWait::untilInput) ++blockingKeyReads_;
    // A replay gives the game its recorded reads, whatever the script holds. Without waiting: a
    // replay whose reads do not fit goes on live from here, and the script may hold nothing.
    if (core_.replaying()) return core_.nextInput(KeyWait::none);
    deliverDueEvents();
    if (scriptRefill_ && scriptUsedUp() && idlePolls_ >= idlePollsBeforeStop_) {
        scriptTime_ = std::max(scriptTime_, now_);
        scriptRefill_();
        deliverDueEvents();
    }
    if (core_.inputsWaiting() > 0 || !script_.empty()) {
        // Nothing waiting: a blocking read ends when the next scripted event falls due.
        PlayerInput input = core_.nextInput(wait);
        if (!input.empty()) {
            idlePolls_ = 0;
            return input;
        }
    }
    if (script_.empty()) {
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
    return core_.timeOfDay();
}

TimeOfDay HeadlessHost::nextTimeOfDay() {
    const TimeOfDay time = timesOfDay_[nextTimeOfDay_];
    if (nextTimeOfDay_ + 1 < timesOfDay_.size()) ++nextTimeOfDay_;
    return time;
}

void HeadlessHost::holdFinalScreen(const DisplayMemory& display) {
    present(display);
    finalScreenHeld_ = true;
    // Only keys scripted to come while it shows end it; without them it ends at once.
    core_.holdFinalScreen(display);
}

}  // namespace crossnumber
