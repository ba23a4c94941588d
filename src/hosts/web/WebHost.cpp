#include "hosts/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "machine/KeyCodes.h"

#include "pictures/PictureScaler.h"

// The page's side of the platform. Times are the browser's monotonic clock (performance.now())
// and its timers; only the time of day comes from the local clock (Date).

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

// Has the page's live region say the text, politely; lines are separated by '\n'.
EM_JS(void, crossnumber_announce, (const char* text), { Module.crossnumberAnnounce(UTF8ToString(text)); });

// Tells the page the picture's size in the canvas's place, in device pixels, and the part of the
// picture it shows: left, top, width and height in picture pixels.
EM_JS(void, crossnumber_pictureLaidOut, (int width, int height, int left, int top, int regionWidth, int regionHeight), {
    Module.crossnumberPictureSize(width, height, [left, top, regionWidth, regionHeight]);
});

// Tells the page that the closing screen stays until a key (or a tap) ends the program.
EM_JS(void, crossnumber_finalScreenHeld, (), { Module.crossnumberFinalScreenHeld(); });

// Tells the page that the program has ended, with its exit status.
EM_JS(void, crossnumber_programEnded, (int status), { Module.crossnumberEnded(status); });

EM_JS(int, crossnumber_pageHidden, (), { return document.hidden ? 1 : 0; });

// The key place (its USB HID usage) of a KeyboardEvent.code, for the page's key events.
EM_JS(void, crossnumber_keyPlace, (const char* code, int place), { Module.crossnumberKeyPlaces[UTF8ToString(code)] = place; });

// Milliseconds since local midnight.
EM_JS(double, crossnumber_timeOfDay, (), {
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 + now.getMilliseconds();
});

namespace crossnumber {

namespace {

// A program that polls without waiting lets the page's events in about this often.
constexpr PlatformTime yieldInterval{16'667};

void sleepMilliseconds(double milliseconds) { crossnumber_sleep(milliseconds); }

// 0x00RRGGBB pixels to the canvas's byte order R, G, B, A (opaque), `to` may be `from`. Two pixels
// a step: the first frame is converted by code the browser has not optimised yet, where each
// step of a loop costs more than its arithmetic.
void toCanvasOrder(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
    constexpr std::uint64_t green = 0x0000FF000000FF00u;
    constexpr std::uint64_t blue = 0x000000FF000000FFu;
    constexpr std::uint64_t opaque = 0xFF000000FF000000u;
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        std::uint64_t pair = 0;
        std::memcpy(&pair, from + i, sizeof pair);
        pair = opaque | (pair & green) | (pair & blue) << 16 | (pair >> 16 & blue);
        std::memcpy(to + i, &pair, sizeof pair);
    }
    for (; i < count; ++i) {
        const std::uint32_t p = from[i];
        to[i] = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
    }
}

struct NamedPlace {
    const char* code;  // KeyboardEvent.code
    int place;
};

// The keys the program knows by their place, as the browser names them (KeyboardEvent.code);
// letters, digits, function keys and the keypad's digits follow below. Keys not named give
// their character by the layout.
constexpr std::array<NamedPlace, 37> namedPlaces{{
    {"Enter", keyPlace::enter}, {"Escape", keyPlace::escape}, {"Backspace", keyPlace::backspace},
    {"Tab", keyPlace::tab}, {"Space", keyPlace::space}, {"CapsLock", keyPlace::capsLock},
    {"ScrollLock", keyPlace::scrollLock}, {"Insert", keyPlace::insert}, {"Home", keyPlace::home},
    {"PageUp", keyPlace::pageUp}, {"Delete", keyPlace::del}, {"End", keyPlace::end},
    {"PageDown", keyPlace::pageDown}, {"ArrowRight", keyPlace::right}, {"ArrowLeft", keyPlace::left},
    {"ArrowDown", keyPlace::down}, {"ArrowUp", keyPlace::up}, {"NumLock", keyPlace::numLock},
    {"NumpadDivide", keyPlace::keypadDivide}, {"NumpadMultiply", keyPlace::keypadMultiply},
    {"NumpadSubtract", keyPlace::keypadMinus}, {"NumpadAdd", keyPlace::keypadPlus},
    {"NumpadEnter", keyPlace::keypadEnter}, {"Numpad0", keyPlace::keypad0},
    {"NumpadDecimal", keyPlace::keypadPeriod},
    // The modifiers: left Ctrl, Shift, Alt and logo key, then the right ones.
    {"ControlLeft", keyPlace::firstModifier}, {"ShiftLeft", keyPlace::firstModifier + 1},
    {"AltLeft", keyPlace::firstModifier + 2}, {"MetaLeft", keyPlace::firstModifier + 3},
    {"OSLeft", keyPlace::firstModifier + 3}, {"ControlRight", keyPlace::firstModifier + 4},
    {"ShiftRight", keyPlace::firstModifier + 5}, {"AltRight", keyPlace::firstModifier + 6},
    {"MetaRight", keyPlace::firstModifier + 7}, {"OSRight", keyPlace::firstModifier + 7},
    {"Digit0", keyPlace::digit0}, {"F11", keyPlace::f11},
}};

// Tells the page the place of every key the program knows by its place.
void describeKeyPlaces() {
    for (const NamedPlace& named : namedPlaces) crossnumber_keyPlace(named.code, named.place);
    for (int i = 0; i < 26; ++i) crossnumber_keyPlace(("Key" + std::string(1, static_cast<char>('A' + i))).c_str(), keyPlace::a + i);
    for (int i = 1; i <= 9; ++i) {
        crossnumber_keyPlace(("Digit" + std::to_string(i)).c_str(), keyPlace::digit1 + i - 1);
        crossnumber_keyPlace(("Numpad" + std::to_string(i)).c_str(), keyPlace::keypad1 + i - 1);
    }
    for (int i = 1; i <= 10; ++i) crossnumber_keyPlace(("F" + std::to_string(i)).c_str(), keyPlace::f1 + i - 1);
    crossnumber_keyPlace("F12", keyPlace::f12);
}

}  // namespace

WebHost::WebHost() {
    describeKeyPlaces();
    // The browser tells the lock state only with a key event: the first key other than a lock
    // key brings the desktop's state to the lock rule.
    core_.focusGained(std::nullopt);
}

PlatformTime WebHost::now() const {
    return std::chrono::duration_cast<PlatformTime>(std::chrono::duration<double, std::milli>{emscripten_get_now()});
}

PlatformTime WebHost::pollInterval() const { return yieldInterval; }

void WebHost::takeEvents() { sleepMilliseconds(0.0); }

void WebHost::waitForEvents(std::optional<PlatformTime> timeout) {
    // The page ends the sleep early when an event arrives; with nothing to wait for, no timer
    // runs at all.
    sleepMilliseconds(timeout ? std::max(0.0, std::chrono::duration<double, std::milli>(*timeout).count()) : -1.0);
}

bool WebHost::pictureHidden() const { return crossnumber_pageHidden() != 0; }

bool WebHost::showFrame(const NativeFrame& frame) {
    // A graphics picture enlarged by whole factors goes to the canvas as it is, and the page
    // enlarges it by whole device pixels. Anything else (a smooth fit, the text mode's 640 x 400
    // stretched to the 4:3 picture) is drawn here at the picture's size in device pixels, so that
    // the page need not scale it again.
    const bool asItIs = !layout_.smooth && layout_.region == wholePicture && frame.width == screenWidth &&
                        frame.height == screenHeight;
    PictureLayout picture = asItIs ? PictureLayout{} : layout_;
    picture.left = 0;
    picture.top = 0;
    const int width = picture.width;
    const int height = picture.height;
    picture_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (asItIs) {
        // The frame's own pixels, converted on the way: one pass, not a copy and a conversion.
        toCanvasOrder(frame.pixels.data(), picture_.data(), picture_.size());
    } else {
        drawPicture(frame, PixelTarget{picture_.data(), width, width, height, 0}, picture);
        toCanvasOrder(picture_.data(), picture_.data(), picture_.size());
    }
    crossnumber_showPicture(picture_.data(), width, height);
    return true;
}

PictureLayout WebHost::placeCanvas(int width, int height, bool wholeFactorsOnly, double smallestTouchSide) {
    // Larger than this the canvas would cost more than it shows; the page scales it up instead.
    constexpr int largestSide = 8192;
    place_ = {std::clamp(width, 1, largestSide), std::clamp(height, 1, largestSide), wholeFactorsOnly,
              std::max(0.0, smallestTouchSide)};
    // Told every time: the page sizes the canvas by it, at the device's pixel ratio as it now is.
    layOut(true);
    return layout_;
}

void WebHost::closeUpOffered(const std::optional<CloseUp>& closeUp) {
    if (closeUp == closeUp_) return;
    closeUp_ = closeUp;
    layOut(false);
}

void WebHost::layOut(bool tellThePage) {
    const auto fitted = [this](PictureRegion region) {
        PictureLayout layout = layoutPicture(place_.width, place_.height,
                                             place_.wholeFactorsOnly ? PictureScaling::WholeFactors : PictureScaling::Fit, region);
        // Below 1x there is no whole factor: the picture is scaled down to fit all the same.
        if (layout.width > place_.width || layout.height > place_.height) {
            layout = layoutPicture(place_.width, place_.height, PictureScaling::Fit, region);
        }
        return layout;
    };
    PictureLayout layout = fitted(wholePicture);
    // The close-up where the whole picture would show what a finger must hit too small for it,
    // as large as the place allows where a whole factor would leave it too small still.
    if (closeUp_ && showsSmallerThan(layout, closeUp_->smallestSide, place_.smallestTouchSide)) {
        layout = fitted(closeUp_->region);
        if (!place_.wholeFactorsOnly && showsSmallerThan(layout, closeUp_->smallestSide, place_.smallestTouchSide)) {
            layout = layoutPicture(place_.width, place_.height, PictureScaling::Largest, closeUp_->region);
        }
    }
    if (!(layout == layout_)) {
        layout_ = layout;
        core_.windowChanged(true);
    } else if (!tellThePage) {
        return;
    }
    crossnumber_pictureLaidOut(layout.width, layout.height, layout.region.left, layout.region.top, layout.region.width,
                               layout.region.height);
}

void WebHost::pointerPress(double x, double y, double viewWidth, double viewHeight) {
    // The picture fills the canvas: its layout from the canvas's top-left corner.
    PictureLayout picture = layout_;
    picture.left = 0;
    picture.top = 0;
    core_.pictureDrawn({picture, picture.width, picture.height, viewWidth, viewHeight});
    core_.pointerPressed(x, y);
}

void WebHost::showTextLine(int line, const std::string& text) { crossnumber_showTextRow(line, text.c_str()); }

void WebHost::announce(const std::string& words) { crossnumber_announce(words.c_str()); }

void WebHost::awaitingChanged(Awaiting awaiting) {
    if (awaiting == Awaiting::anyKeyEndsGame) crossnumber_finalScreenHeld();
}

TimeOfDay WebHost::localTime() {
    const auto milliseconds = static_cast<long long>(crossnumber_timeOfDay());
    const auto seconds = milliseconds / 1000;
    return {static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(std::min<long long>(seconds % 60, 59)), static_cast<int>(milliseconds % 1000 / 10)};
}

bool WebHost::programEnded(int status) {
    // The page's build has no exceptions to unwind the flow with: the core keeps it waiting.
    crossnumber_programEnded(status);
    return true;
}

}  // namespace crossnumber
