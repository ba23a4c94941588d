#pragma once

#include <cstdint>
#include <optional>

namespace crossnumber {

// Carries the desktop's lock state into the emulated lock byte across focus changes. The
// desktop's state is taken once, at the first focus; after that only a change the player
// made in another window carries over, so the program's own writes (the board switching
// NumLock off) survive a switch of windows.
class LockFollower {
public:
    // Called when the window gains the keyboard, with the emulated lock byte and the desktop's
    // lock bits; returns the emulated lock byte to use from now on.
    [[nodiscard]] std::uint8_t focusGained(std::uint8_t emulated, std::uint8_t desktop);
    // Called when the window loses the keyboard, with the desktop's lock bits at that moment.
    void focusLost(std::uint8_t desktop);
    // Called when a lock key is pressed in the window. The key toggles the desktop's lock too,
    // so the change must not later count as one made in another window.
    void lockKeyPressed(std::uint8_t bit);

private:
    bool desktopStateTaken_ = false;
    std::optional<std::uint8_t> desktopAtFocusLoss_;
};

}  // namespace crossnumber
