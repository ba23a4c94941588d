#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pictures/FrameRenderer.h"
#include "machine/Host.h"
#include "machine/KeyBuffer.h"
#include "machine/KeyTable.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

// A key-down event of the page, as its script reads it.
struct WebKeyEvent {
    KeyStroke stroke;
    char32_t character = 0;   // the character the layout gives the key, 0 for none (a named key)
    std::uint8_t locks = 0;   // the lock bits the browser reports with the event (getModifierState)
};

// The program in a browser page. It draws the display memory into the page's canvas and turns
// the page's key events into the program's key texts and its pointer presses into presses on the picture. The program's waiting places yield to the
// browser (the build uses Asyncify), so the page stays responsive while the program waits; the
// page's events are handled while it does.
class WebHost final : public Host {
public:
    WebHost() = default;

    void present(const DisplayMemory& display) override;
    PlayerInput nextInput(KeyWait wait) override;
    void busyWait(std::int64_t count) override;
    [[nodiscard]] std::uint8_t keyboardFlags() const override { return lockFlags_; }
    void setKeyboardFlags(std::uint8_t flags) override { lockFlags_ = flags; }
    TimeOfDay timeOfDay() override;
    void holdFinalScreen(const DisplayMemory& display) override;
    void programEnding(int status) override;

    // Events of the page, handled while the program waits. keyDown returns the keys the press
    // gives (also when they are not buffered, as for a key the page no longer holds down).
    std::vector<KeyText> keyDown(const WebKeyEvent& event);
    void keyUp(int place);
    void focusChanged(bool focused);
    // The canvas's place on the page, in device pixels: lays the picture out in it and gives
    // the picture's size. Whole factors only where asked and where at least 1x fits.
    PictureLayout placeCanvas(int width, int height, bool wholeFactorsOnly);
    // A key of the page's own buttons: the key text the keyboard's key gives, through the same
    // queue, so that the program cannot tell them apart.
    void pressOnScreenKey(const KeyText& key);
    // A press of the pointer on the canvas at (x, y), in the pixels of the picture's place as
    // placeCanvas was last given them, measured from the picture's top-left corner.
    void pointerPress(double x, double y);
    // Called with the display memory whenever it has changed, once the page's copy of the
    // screen's text is up to date.
    void setScreenObserver(std::function<void(const DisplayMemory&)> observer) { screenObserver_ = std::move(observer); }
    // Gives the lines of the page's copy of the screen's text; unset, one line per text row.
    void setScreenTextReader(std::function<std::vector<std::string>(const DisplayMemory&)> reader) {
        screenTextReader_ = std::move(reader);
    }

private:
    using Milliseconds = std::chrono::duration<double, std::milli>;

    // Handles due presents, and lets the page's events in, until the deadline or until `done` holds.
    // No deadline: until `done` holds, with no timer running once no present is due.
    template <typename Done>
    void waitUntil(std::optional<Milliseconds> deadline, Done done);
    // Lets the page's events in, now and then, while the program runs without waiting.
    void yieldNowAndThen();
    void render(const DisplayMemory& display, bool showCursor);
    void presentIfDue();
    [[nodiscard]] std::optional<Milliseconds> timeUntilPresentDue() const;
    void drawCanvas();
    void updateScreenText(const DisplayMemory& display);

    CachedFrame frame_;
    bool showPending_ = true;  // frame_ differs from the canvas, or the canvas changed its size
    Milliseconds lastShown_{-1.0e9};
    std::vector<std::uint32_t> picture_;  // the canvas's pixels, RGBA bytes in memory order
    PictureLayout layout_;                  // the picture in the canvas's place, device pixels

    std::vector<std::string> spokenRows_;  // the page's copy of the screen's text
    std::function<void(const DisplayMemory&)> screenObserver_;
    std::function<std::vector<std::string>(const DisplayMemory&)> screenTextReader_;

    Milliseconds lastYield_{0.0};

    KeyBuffer keys_;
    std::uint64_t eventsHandled_ = 0;
    std::uint8_t lockFlags_ = 0;
    // The browser tells the lock state only with a key event: the first key other than a lock
    // key after the page gains the keyboard brings the desktop's state to the lock rule.
    LockFollower locks_;
    bool focusReturned_ = true;
    std::optional<std::uint8_t> lastDesktopLocks_;  // as the last key event reported them
};

}  // namespace crossnumber
