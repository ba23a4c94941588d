#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "machine/Host.h"

namespace crossnumber {

// The player's keys and presses before the program reads them, as every host keeps them: the
// key buffer, where keys and pointer presses wait in the order they came; the keys held down, so
// that a key let go while the window had no keyboard does not go on repeating; and the closing
// screen's rule that only a key or press made while it shows ends it.
class KeyBuffer {
public:
    // The key places a host may use: the browser's key table numbers keys below 256, the
    // window's scancodes below 512.
    static constexpr std::size_t keyPlaces = 512;

    // A key went down at `place` (repeat: sent again by the desktop's key repeat). False for a
    // repeat of a key no longer held, let go when the keyboard went elsewhere: such a key gives
    // nothing.
    [[nodiscard]] bool keyDown(int place, bool repeat);
    void keyUp(int place);
    // The keyboard went to another window or page: every held key counts as let go.
    void releaseHeldKeys() { held_.reset(); }

    // A key the player pressed, whether or not it gives the program a key text (F5 gives none).
    // A modifier alone is no press (the Alt of Alt+Tab would end the closing screen), nor is a
    // key the host keeps for itself: the host calls this only for the others.
    void countKeyPress() { ++presses_; }
    // A key for the program, after every key and press before it. Beyond Host::keyBufferSize
    // unread entries it is dropped.
    void pushKey(KeyText key);
    // A press of the pointer on the picture: buffered like a key, and a press like a key's. A
    // press that follows another still waiting takes its place: only where the player pressed
    // last matters, and a burst of taps never fills the buffer.
    void pushPress(PicturePoint point);
    // The oldest unread key or press, taken out of the buffer; an empty input when none waits.
    PlayerInput pop();
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }

    // The closing screen shows from now on: what was typed ahead is dropped, and the screen
    // ends with the next key or press.
    void holdFinalScreen();
    [[nodiscard]] bool finalScreenEnded() const { return presses_ != pressesAtFinalScreen_; }

private:
    void push(PlayerInput input);

    std::deque<PlayerInput> entries_;
    std::bitset<keyPlaces> held_;
    std::uint64_t presses_ = 0;
    std::uint64_t pressesAtFinalScreen_ = 0;
};

}  // namespace crossnumber
