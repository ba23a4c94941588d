#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL_keyboard.h>

#include "display/Host.h"
#include "display/KeyboardServices.h"

namespace crossnumber {

// The lock byte's ScrollLock bit, beside its NumLock and CapsLock bits (numLockBit, capsLockBit).
inline constexpr std::uint8_t scrollLockBit = 16;

// What a key-down event says about its key.
struct KeyPress {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // the key's place on the keyboard
    SDL_Keycode keycode = SDLK_UNKNOWN;            // what the layout puts on it
    std::uint16_t modifiers = KMOD_NONE;           // SDL_Keymod bits
    bool repeat = false;                           // sent by the desktop's key repeat
};

// What one key-down event does.
struct KeyDownResult {
    KeyText key;                    // the key for the program; empty when the key gives none by itself
    bool takesTextInput = false;    // an ordinary key: its character comes from the text input that follows
    std::uint8_t lockFlags = 0;     // the lock byte after the key
    bool togglesFullscreen = false; // Alt+Enter or F11, which belong to the window
};

// Translates a key-down event by the emulated lock byte, which the keypad consults and the
// lock keys toggle.
[[nodiscard]] KeyDownResult translateKeyDown(const KeyPress& press, std::uint8_t lockFlags);

// The keys of a text-input event: one code page 437 character per key. Characters outside
// code page 437, control characters and malformed sequences are dropped.
[[nodiscard]] std::vector<KeyText> translateTextInput(std::string_view utf8);

// The lock byte with its lock bits taken from the desktop's modifier state; other bits are kept.
[[nodiscard]] std::uint8_t lockFlagsFromModifiers(std::uint16_t modifiers, std::uint8_t lockFlags);

}  // namespace crossnumber
