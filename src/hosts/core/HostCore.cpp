#include "hosts/core/HostCore.h"

#include <algorithm>
#include <utility>

namespace crossnumber {

namespace {

// At most about 60 presents a second.
constexpr PlatformTime presentInterval{16'667};
// Rests shorter than this are not worth a wake-up of their own.
constexpr PlatformTime closeEnough{500};
// The closing screen's text cursor is on, then off, for this long each.
constexpr PlatformTime cursorBlinkPhase{267'000};
// A failed present is tried again after the first of these, each further failure waiting twice
// as long up to the last: a passing failure (a window's surface while it changes) mends itself
// even when no window event follows, and a lasting one costs a wake-up every two seconds.
constexpr PlatformTime firstPresentRetry{50'000};
constexpr PlatformTime longestPresentRetry{2'000'000};

bool isLockPlace(int place) {
    return place == keyPlace::numLock || place == keyPlace::capsLock || place == keyPlace::scrollLock;
}

}  // namespace

// ------------------------------------------------------------------ presenting

void HostCore::present(const DisplayMemory& display) {
    if (replaying()) return;
    noteDisplay(display);
    updateAwaiting();
    presentIfDue();
}

void HostCore::noteDisplay(const DisplayMemory& display) {
    display_ = &display;
    if (seenRevision_ == display.revision) return;
    seenRevision_ = display.revision;
    showPending_ = true;
    updateScreenText(display);
    if (view_.screenChanged) view_.screenChanged(display);
}

std::optional<PlatformTime> HostCore::timeUntilPresentDue() const {
    if (display_ == nullptr || !showPending_ || platform_.pictureHidden()) return std::nullopt;
    std::optional<PlatformTime> due;
    if (retryAt_) due = *retryAt_;
    else if (lastShown_) due = *lastShown_ + presentInterval;
    if (!due) return PlatformTime::zero();
    return std::max(PlatformTime::zero(), *due - platform_.now());
}

void HostCore::presentIfDue() {
    const auto due = timeUntilPresentDue();
    if (due && *due < closeEnough) show();
}

void HostCore::show() {
    // Before the frame goes out, so that it shows as the screen it is asks.
    platform_.closeUpOffered(view_.closeUp ? view_.closeUp() : std::nullopt);
    frame_.update(*display_, cursorOn_);
    if (!platform_.showFrame(frame_.frame)) {
        const PlatformTime delay = firstPresentRetry * (1 << std::min(failedPresents_, 6));
        retryAt_ = platform_.now() + std::min(delay, longestPresentRetry);
        ++failedPresents_;
        return;
    }
    retryAt_.reset();
    failedPresents_ = 0;
    lastShown_ = platform_.now();
    showPending_ = false;
}

void HostCore::windowChanged(bool repaint) {
    ++eventsHandled_;
    // The window has changed: a present that failed is worth trying again at once.
    retryAt_.reset();
    failedPresents_ = 0;
    if (repaint) showPending_ = true;
}

void HostCore::gameStarting() {
    display_ = nullptr;
    seenRevision_.reset();
    frame_ = CachedFrame{};
    showPending_ = true;
    holding_ = false;
    cursorOn_ = false;
    for (std::size_t line = 0; line < textLines_.size(); ++line) {
        if (!textLines_[line].empty()) platform_.showTextLine(static_cast<int>(line + 1), {});
    }
    textLines_.clear();
}

// The screen's text, line by line, handed on where a line changed; then what to announce.
void HostCore::updateScreenText(const DisplayMemory& display) {
    if (!platform_.readsScreenText() || !view_.screenText) return;
    std::vector<std::string> lines = view_.screenText(display);
    // Lines the screen no longer has are emptied, so that nothing of the last screen stays.
    if (lines.size() < textLines_.size()) lines.resize(textLines_.size());
    textLines_.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == textLines_[i]) continue;
        textLines_[i] = std::move(lines[i]);
        platform_.showTextLine(static_cast<int>(i + 1), textLines_[i]);
    }
    if (view_.announcement) {
        const std::string said = view_.announcement(display);
        if (!said.empty()) platform_.announce(said);
    }
}

void HostCore::updateAwaiting() {
    Awaiting now = Awaiting::nothing;
    if (holding_) {
        now = Awaiting::anyKeyEndsGame;
    } else if (view_.onTitleScreen && view_.onTitleScreen()) {
        now = Awaiting::anyKeyStarts;
    }
    if (now == awaiting_) return;
    awaiting_ = now;
    platform_.awaitingChanged(now);
}

// ------------------------------------------------------------------ waiting

void HostCore::lookAtEvents() {
    platform_.takeEvents();
    lastLook_ = platform_.now();
}

template <typename Done>
void HostCore::waitUntil(std::optional<PlatformTime> deadline, Done done) {
    bool looked = false;  // at the platform's events, during this wait
    for (;;) {
        presentIfDue();
        if (done()) return;
        std::optional<PlatformTime> wait;
        if (deadline) {
            wait = *deadline - platform_.now();
            if (*wait < closeEnough) {
                if (looked) return;
                // Even a wait too short to sleep takes the events that have arrived.
                lookAtEvents();
                looked = true;
                continue;
            }
        }
        if (const auto due = timeUntilPresentDue()) {
            const PlatformTime untilDue = std::max(*due, closeEnough);
            wait = wait ? std::min(*wait, untilDue) : untilDue;
        }
        // An arriving event ends the sleep at once. Without a deadline or a present due, the
        // platform sleeps with no timer at all.
        platform_.waitForEvents(wait);
        lastLook_ = platform_.now();
        looked = true;
    }
}

PlayerInput HostCore::nextInput(KeyWait wait) {
    if (readings_ != nullptr) {
        if (auto replayed = readings_->replayInput()) {
            readings_->inputRead(*replayed);
            return std::move(*replayed);
        }
    }
    if (wait == KeyWait::untilInput) {
        const std::uint64_t before = eventsHandled_;
        waitUntil(std::nullopt, [&] { return !keys_.empty() || eventsHandled_ != before; });
    } else {
        presentIfDue();
        // A program that reads keys without ever waiting must still let the events in.
        if (keys_.empty() && (!lastLook_ || platform_.now() - *lastLook_ >= platform_.pollInterval())) {
            lookAtEvents();
            presentIfDue();
        }
    }
    PlayerInput input = keys_.pop();
    if (readings_ != nullptr) readings_->inputRead(input);
    return input;
}

void HostCore::busyWait(std::int64_t count) {
    if (count <= 0 || replaying()) return;
    waitUntil(platform_.now() + std::chrono::duration_cast<PlatformTime>(busyCountDuration * count), [] { return false; });
}

std::uint8_t HostCore::keyboardFlags() const {
    std::uint8_t flags = lockFlags_;
    if (readings_ != nullptr) {
        if (const auto replayed = readings_->replayKeyboardFlags()) flags = *replayed;
        readings_->keyboardFlagsRead(flags);
    }
    return flags;
}

TimeOfDay HostCore::timeOfDay() {
    std::optional<TimeOfDay> time;
    if (readings_ != nullptr) time = readings_->replayTimeOfDay();
    if (!time) time = platform_.localTime();
    if (readings_ != nullptr) readings_->timeOfDayRead(*time);
    return *time;
}

void HostCore::holdFinalScreen(const DisplayMemory& display) {
    if (readings_ != nullptr) readings_->finalScreenHeld();
    // The window closed ends the hold as a key does.
    runUntilProgramEnd([&] {
        // Only a key pressed while the closing screen shows ends it, not one typed ahead: the
        // events already on their way are let in first.
        lookAtEvents();
        keys_.holdFinalScreen();
        // Its text, then that it waits for a key, said together.
        noteDisplay(display);
        holding_ = true;
        cursorOn_ = true;
        showPending_ = true;
        updateAwaiting();
        while (!keys_.finalScreenEnded() && platform_.inputMayArrive()) {
            waitUntil(platform_.now() + cursorBlinkPhase, [&] { return keys_.finalScreenEnded(); });
            if (keys_.finalScreenEnded()) break;
            if (!platform_.pictureHidden()) {  // unseen, the blink would only cost
                cursorOn_ = !cursorOn_;
                showPending_ = true;
            }
        }
        // The program has ended: the closing screen stays, without the blinking cursor.
        cursorOn_ = false;
        showPending_ = true;
        if (!platform_.pictureHidden()) show();
    });
}

void HostCore::programEnding(int status) {
    if (!platform_.programEnded(status)) return;
    // Nothing unwinds the flow: it stays here, the last screen showing, and the platform's waits
    // end only with an event. The page starts a fresh program to play again.
    for (;;) platform_.waitForEvents(std::nullopt);
}

// ------------------------------------------------------------------ input

void HostCore::carryOut(HostCommand command) {
    switch (command) {
        case HostCommand::ToggleFullscreen:
        case HostCommand::LeaveFullscreen:
            platform_.carryOut(command);
            break;
        case HostCommand::Undo:
        case HostCommand::Redo:
            if (commandHandler_) commandHandler_(command);
            break;
    }
}

KeyDownOutcome HostCore::keyDown(const KeyDownEvent& event) {
    ++eventsHandled_;
    const KeyStroke& stroke = event.stroke;
    const bool lockKey = isLockPlace(stroke.place);
    if (event.desktopLocks && !lockKey) {
        // Where the desktop's locks come with each key, browsers differ in whether a lock key's
        // own event has its toggle in them: only other keys' events tell the desktop's state.
        const auto desktop = static_cast<std::uint8_t>(*event.desktopLocks & lockBits);
        if (focusReturned_) {
            focusReturned_ = false;
            lockFlags_ = locks_.focusGained(lockFlags_, desktop);
        }
        lastDesktopLocks_ = desktop;
    }
    KeyDownOutcome outcome;
    const std::optional<HostCommand> command = hostCommandOf(stroke, platform_.fullscreen());
    const KeyDownResult result = translateKeyStroke(stroke, lockFlags_);
    if (!command) {
        if (result.takesTextInput) {
            if (event.character != 0) {
                if (auto key = characterKey(event.character)) outcome.keys.push_back(std::move(*key));
            }
        } else if (!result.key.empty()) {
            outcome.keys.push_back(result.key);
        }
    }
    // A key let go while the keyboard was elsewhere does not go on repeating.
    if (!keys_.keyDown(stroke.place, stroke.repeat)) return outcome;
    if (command) {
        outcome.keys.clear();
        outcome.command = command;
        // A held fullscreen key does not flip the window back and forth.
        const bool fullscreenCommand = *command == HostCommand::ToggleFullscreen || *command == HostCommand::LeaveFullscreen;
        if (!(stroke.repeat && fullscreenCommand)) carryOut(*command);
        return outcome;
    }
    if (lockKey && !stroke.repeat) {
        // The desktop's lock toggles with the emulated one.
        const auto bit = static_cast<std::uint8_t>(lockFlags_ ^ result.lockFlags);
        locks_.lockKeyPressed(bit);
        if (lastDesktopLocks_) *lastDesktopLocks_ ^= bit;
    }
    lockFlags_ = result.lockFlags;
    outcome.takesTextInput = result.takesTextInput && event.character == 0;
    // A modifier alone is no key press: the Alt of Alt+Enter, or of Alt+Tab to another window,
    // or one the desktop still holds when the focus comes back, would end the closing screen.
    if (!stroke.repeat && !isModifierPlace(stroke.place)) keys_.countKeyPress();
    if (event.keyMayBeReplaced && !result.takesTextInput) {
        outcome.heldBackKey = result.key;
        return outcome;
    }
    for (const KeyText& key : outcome.keys) keys_.pushKey(key);
    return outcome;
}

void HostCore::keyUp(int place) {
    ++eventsHandled_;
    keys_.keyUp(place);
}

void HostCore::giveKey(KeyText key) {
    ++eventsHandled_;
    keys_.pushKey(std::move(key));
}

void HostCore::pressKey(KeyText key) {
    ++eventsHandled_;
    keys_.countKeyPress();
    keys_.pushKey(std::move(key));
}

void HostCore::pointerPressed(double pointX, double pointY) { pressAt(picturePointUnder(drawn_, pointX, pointY)); }

void HostCore::pressAt(PicturePoint point) {
    ++eventsHandled_;
    keys_.pushPress(point);
}

void HostCore::focusGained(std::optional<std::uint8_t> desktopLocks) {
    ++eventsHandled_;
    // Only a lock the player changed while another window had the keyboard carries over.
    if (desktopLocks) {
        lockFlags_ = locks_.focusGained(lockFlags_, static_cast<std::uint8_t>(*desktopLocks & lockBits));
    } else {
        focusReturned_ = true;
    }
}

void HostCore::focusLost(std::optional<std::uint8_t> desktopLocks) {
    ++eventsHandled_;
    if (desktopLocks) {
        locks_.focusLost(*desktopLocks);
    } else if (lastDesktopLocks_ && !focusReturned_) {
        locks_.focusLost(*lastDesktopLocks_);
    }
    keys_.releaseHeldKeys();
}

void HostCore::lockByteChanged(std::uint8_t flags) {
    ++eventsHandled_;
    lockFlags_ = flags;
}

}  // namespace crossnumber
