#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "machine/DisplayMemory.h"
#include "machine/ScreenText.h"
#include "machine/Utf8.h"
#include "pictures/PictureScaler.h"

// The page's side of the host. Times are the browser's monotonic clock (performance.now()) and
// its timers; only the time of day comes from the local clock (Date).

// Sleeps for `milliseconds`, or less when the page wakes the program (a key, a resize). A
// negative time sleeps with no timer at all, until the page wakes it. Once the page has stopped
// this instance (crossnumberStopped), no sleep of it ends.
EM_ASYNC_JS(void, crossnumber_sleep, (double milliseconds), {
    await new Promise(resolve => {
        let timer = null;
        const wake = () => {
            if (timer !== null) clearTimeout(timer);
            if (Module.crossnumberWake === wake) Module.crossnumberWake = null;
            if (!Module.crossnumberStopped) resolve();
        };
        if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
        Module.crossnumberWake = wake;
    });
});

// Puts RGBA pixels on the canvas, at the canvas's own resolution.
EM_JS(void, crossnumber_showPicture, (const void* pixels, int width, int height), {
    const canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
});

// One line of the page's copy of the screen's text (1-based), UTF-8.
EM_JS(void, crossnumber_showTextRow, (int row, const char* text), { Module.crossnumberShowTextRow(row, UTF8ToString(text)); });

// Tells the page that the closing screen stays until a key (or a tap) ends the program.
EM_JS(void, crossnumber_finalScreenHeld, (), { Module.crossnumberFinalScreenHeld(); });

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_ended, (int status), { Module.crossnumberEnded(status); });

// Waits for good: the program's flow stays where it is, with no timer and nothing to wake it.
EM_ASYNC_JS(void, crossnumber_stayEnded, (), { await new Promise(() => {}); });

EM_JS(int, crossnumber_pageHidden, (), { return document.hidden ? 1 : 0; });

// Milliseconds since local midnight.
EM_JS(double, crossnumber_timeOfDay, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

namespace crossnumber {

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// At most about 60 presents a second.
constexpr Milliseconds presentInterval{1000.0 / 60.0};
// Rests shorter than this are not worth a timer of their own.
constexpr Milliseconds closeEnough{0.5};
// The closing screen's text cursor is on, then off, for this long each.
constexpr Milliseconds cursorBlinkPhase{267.0};

Milliseconds now() { return Milliseconds{emscripten_get_now()}; }

void sleepFor(Milliseconds duration) { crossnumber_sleep(std::max(0.0, duration.count())); }
void sleepUntilWoken() { crossnumber_sleep(-1.0); }

std::string utf8Of(char32_t c) {
    std::string out;
    appendUtf8(out, c);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ presenting

void WebHost::render(const DisplayMemory& display, bool showCursor) {
    const bool changed = frame_.revision != display.revision;
    if (frame_.update(display, showCursor)) showPending_ = true;
    if (changed) updateScreenText(display);
}

void WebHost::present(const DisplayMemory& display) {
    render(display, false);
    presentIfDue();
}

std::optional<WebHost::Milliseconds> WebHost::timeUntilPresentDue() const {
    if (!showPending_ || crossnumber_pageHidden() != 0) return std::nullopt;
    return std::max(Milliseconds::zero(), lastShown_ + presentInterval - now());
}

void WebHost::presentIfDue() {
    const auto due = timeUntilPresentDue();
    if (due && *due < closeEnough) drawCanvas();
}

void WebHost::drawCanvas() {
    // A graphics picture enlarged by whole factors goes to the canvas as it is, and the page
    // enlarges it by whole device pixels. Anything else (a smooth fit, the text mode's 640 x 400
    // stretched to the 4:3 picture) is drawn here at the picture's size in device pixels, so that
    // the page need not scale it again.
    const bool asItIs = !layout_.smooth && frame_.frame.width == screenWidth && frame_.frame.height == screenHeight;
    PictureLayout picture = asItIs ? PictureLayout{} : layout_;
    picture.left = 0;
    picture.top = 0;
    const int width = picture.width;
    const int height = picture.height;
    picture_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    drawPicture(frame_.frame, PixelTarget{picture_.data(), width, width, height, 0}, picture);
    // 0x00RRGGBB to the canvas's byte order R, G, B, A.
    for (std::uint32_t& p : picture_) p = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    crossnumber_showPicture(picture_.data(), width, height);
    lastShown_ = now();
    showPending_ = false;
}

PictureLayout WebHost::placeCanvas(int width, int height, bool wholeFactorsOnly) {
    // Larger than this the canvas would cost more than it shows; the page scales it up instead.
    constexpr int largestSide = 8192;
    width = std::clamp(width, 1, largestSide);
    height = std::clamp(height, 1, largestSide);
    PictureLayout layout = layoutPicture(width, height, wholeFactorsOnly ? PictureScaling::WholeFactors : PictureScaling::Fit);
    // Below 1x there is no whole factor: the picture is scaled down to fit all the same.
    if (layout.width > width || layout.height > height) layout = layoutPicture(width, height, PictureScaling::Fit);
    if (!(layout == layout_)) {
        layout_ = layout;
        showPending_ = true;
    }
    return layout;
}

// The page's copy of the screen's text, line by line, sent where a line changed; then the observer.
void WebHost::updateScreenText(const DisplayMemory& display) {
    std::vector<std::string> lines;
    if (screenTextReader_) {
        lines = screenTextReader_(display);
    } else {
        for (int row = 1; row <= screenTextRows(display); ++row) lines.push_back(spokenRow(display, row));
    }
    // Lines the screen no longer has are emptied, so that nothing of the last screen stays.
    if (lines.size() < spokenRows_.size()) lines.resize(spokenRows_.size());
    spokenRows_.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == spokenRows_[i]) continue;
        spokenRows_[i] = std::move(lines[i]);
        crossnumber_showTextRow(static_cast<int>(i + 1), spokenRows_[i].c_str());
    }
    if (screenObserver_) screenObserver_(display);
}

void WebHost::pressOnScreenKey(const KeyText& key) {
    keys_.countKeyPress();
    keys_.pushKey(key);
}

void WebHost::pointerPress(double x, double y) {
    ++eventsHandled_;
    PictureLayout picture = layout_;
    picture.left = 0;
    picture.top = 0;
    keys_.pushPress(picturePointAt(picture, x, y));
}

// ------------------------------------------------------------------ events

std::vector<KeyText> WebHost::keyDown(const WebKeyEvent& event) {
    ++eventsHandled_;
    const KeyStroke& stroke = event.stroke;
    const bool lockKey =
        stroke.place == keyPlace::numLock || stroke.place == keyPlace::capsLock || stroke.place == keyPlace::scrollLock;
    const auto desktop = static_cast<std::uint8_t>(event.locks & lockBits);
    if (!lockKey) {
        // Browsers differ in whether a lock key's own event has its toggle in the state it
        // reports: only other keys' events tell the desktop's state.
        if (focusReturned_) {
            focusReturned_ = false;
            lockFlags_ = locks_.focusGained(lockFlags_, desktop);
        }
        lastDesktopLocks_ = desktop;
    }
    const KeyDownResult result = translateKeyStroke(stroke, lockFlags_);
    // The browser's own keys (F11 for fullscreen) give the program nothing.
    if (result.togglesFullscreen) return {};
    std::vector<KeyText> keys;
    if (result.takesTextInput) {
        if (event.character != 0) keys = translateTextInput(utf8Of(event.character));
    } else if (!result.key.empty()) {
        keys.push_back(result.key);
    }
    // A key let go when the page lost focus does not go on repeating.
    if (!keys_.keyDown(stroke.place, stroke.repeat)) return keys;
    if (lockKey && !stroke.repeat) {
        // The desktop's lock toggles with the emulated one.
        const auto bit = static_cast<std::uint8_t>(lockFlags_ ^ result.lockFlags);
        locks_.lockKeyPressed(bit);
        if (lastDesktopLocks_) *lastDesktopLocks_ ^= bit;
    }
    lockFlags_ = result.lockFlags;
    // A modifier alone is no key press: the Alt of Alt+Tab to another window would end the closing screen.
    if (!stroke.repeat && !isModifierPlace(stroke.place)) keys_.countKeyPress();
    for (const KeyText& key : keys) keys_.pushKey(key);
    return keys;
}

void WebHost::keyUp(int place) { keys_.keyUp(place); }

void WebHost::focusChanged(bool focused) {
    ++eventsHandled_;
    if (focused) {
        focusReturned_ = true;
    } else {
        if (lastDesktopLocks_ && !focusReturned_) locks_.focusLost(*lastDesktopLocks_);
        keys_.releaseHeldKeys();
    }
}

// ------------------------------------------------------------------ waiting

template <typename Done>
void WebHost::waitUntil(std::optional<Milliseconds> deadline, Done done) {
    bool yielded = false;  // to the browser, during this wait
    for (;;) {
        presentIfDue();
        if (done()) return;
        std::optional<Milliseconds> wait;
        if (deadline) {
            wait = *deadline - now();
            if (*wait < closeEnough) {
                if (yielded) return;
                // Even a wait too short for a timer lets the page's events in.
                sleepFor(Milliseconds::zero());
                lastYield_ = now();
                yielded = true;
                continue;
            }
        }
        if (const auto due = timeUntilPresentDue()) {
            const Milliseconds untilDue = std::max(*due, closeEnough);
            wait = wait ? std::min(*wait, untilDue) : untilDue;
        }
        // The page ends the sleep early when an event arrives; with nothing to wait for, no
        // timer runs at all.
        if (wait) {
            sleepFor(*wait);
        } else {
            sleepUntilWoken();
        }
        lastYield_ = now();
        yielded = true;
    }
}

void WebHost::yieldNowAndThen() {
    // A program that reads keys without ever waiting would otherwise hold the page.
    if (now() - lastYield_ < presentInterval) return;
    sleepFor(Milliseconds::zero());
    lastYield_ = now();
}

PlayerInput WebHost::nextInput(KeyWait wait) {
    // A waiting key returns at once, without yielding.
    if (keys_.empty()) {
        if (wait == KeyWait::untilInput) {
            const std::uint64_t before = eventsHandled_;
            waitUntil(std::nullopt, [&] { return !keys_.empty() || eventsHandled_ != before; });
        } else {
            presentIfDue();
            yieldNowAndThen();
        }
    }
    return keys_.pop();
}

void WebHost::busyWait(std::int64_t count) {
    if (count <= 0) return;
    waitUntil(now() + Milliseconds{busyCountDuration * count}, [] { return false; });
}

TimeOfDay WebHost::timeOfDay() {
    const auto milliseconds = static_cast<long long>(crossnumber_timeOfDay());
    const auto seconds = milliseconds / 1000;
    return {static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(std::min<long long>(seconds % 60, 59)), static_cast<int>(milliseconds % 1000 / 10)};
}

void WebHost::holdFinalScreen(const DisplayMemory& display) {
    // Only a key pressed while the closing screen shows ends it, not one typed ahead: the
    // events already on their way are let in first.
    sleepFor(Milliseconds::zero());
    keys_.holdFinalScreen();
    bool cursorOn = true;
    render(display, cursorOn);
    crossnumber_finalScreenHeld();
    for (;;) {
        render(display, cursorOn);
        waitUntil(now() + cursorBlinkPhase, [&] { return keys_.finalScreenEnded(); });
        if (keys_.finalScreenEnded()) break;
        if (crossnumber_pageHidden() == 0) cursorOn = !cursorOn;  // unseen, the blink would only cost
    }
    // The program has ended: the closing screen stays, without the blinking cursor.
    render(display, false);
    drawCanvas();
}

void WebHost::programEnding(int status) {
    // The page's build has no exceptions to unwind the flow with: the flow stops here for good,
    // the last screen showing, and the page starts a fresh program when the player plays again.
    crossnumber_ended(status);
    for (;;) crossnumber_stayEnded();
}

}  // namespace crossnumber
