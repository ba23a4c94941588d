/*
 * Carries lock changes by XOR: a bit differing between focus loss and the next gain flips the
 * emulated one.
 */
#include "hosts/core/LockFollower.h"

#include "machine/Host.h"

namespace crossnumber {

std::uint8_t LockFollower::focusGained(std::uint8_t emulated, std::uint8_t desktop) {
    std::uint8_t flags = emulated;
    if (!desktopStateTaken_) {
        desktopStateTaken_ = true;
        flags = static_cast<std::uint8_t>((emulated & ~lockBits) | (desktop & lockBits));
    } else if (desktopAtFocusLoss_) {
        // On at loss, off at gain: the emulated bit flips, even from off to on.
        flags = static_cast<std::uint8_t>(emulated ^ ((*desktopAtFocusLoss_ ^ desktop) & lockBits));
    }
    desktopAtFocusLoss_.reset();
    return flags;
}

void LockFollower::focusLost(std::uint8_t desktop) {
    if (desktopStateTaken_) desktopAtFocusLoss_ = static_cast<std::uint8_t>(desktop & lockBits);
}

void LockFollower::lockKeyPressed(std::uint8_t bit) {
    // Flipping the snapshot cancels this key in the later XOR.
    if (desktopAtFocusLoss_) *desktopAtFocusLoss_ ^= static_cast<std::uint8_t>(bit & lockBits);
}

}  // namespace crossnumber
