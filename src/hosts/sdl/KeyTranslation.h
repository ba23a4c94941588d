#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL_keyboard.h>

#include "machine/Host.h"
#include "machine/KeyTable.h"

namespace crossnumber {

// What a key-down event says about its key.
struct KeyPress {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;  // the key's place on the keyboard
    SDL_Keycode keycode = SDLK_UNKNOWN;            // what the layout puts on it
    std::uint16_t modifiers = KMOD_NONE;           // SDL_Keymod bits
    bool repeat = false;                           // sent by the desktop's key repeat
};

// How the desktop reports AltGr on layouts that have it: X11 as the right Alt alone, Windows as
// the left Ctrl with the right Alt.
enum class AltGrReport { rightAlt, leftCtrlWithRightAlt };
#ifdef _WIN32
inline constexpr AltGrReport desktopAltGrReport = AltGrReport::leftCtrlWithRightAlt;
#else
inline constexpr AltGrReport desktopAltGrReport = AltGrReport::rightAlt;
#endif

// The key stroke of a key-down event, in the host core's terms. The mode key, which some
// desktops send for AltGr, is the right Alt's place: a modifier.
[[nodiscard]] KeyStroke keyStrokeOf(const KeyPress& press);

// Whether the key was pressed with what may be AltGr, so that a text input may follow with the
// layout's character for it.
[[nodiscard]] bool mayBeAltGr(const KeyPress& press, AltGrReport altGr = desktopAltGrReport);

// Translates a key-down event by the emulated lock byte, which the keypad consults and the
// lock keys toggle. Ordinary characters come from the text input (translateTextInput). A key
// pressed with what may be AltGr waits for the text input that may follow (textInputMayReplace).
[[nodiscard]] KeyDownResult translateKeyDown(const KeyPress& press, std::uint8_t lockFlags,
                                             AltGrReport altGr = desktopAltGrReport);

// What the right Alt key is on the desktop's layout.
enum class RightAlt {
    alt,    // an Alt: right Alt + M is Alt+M
    altGr,  // the layout's AltGr, the key to its third characters
    unknown,
};

// The keys that the text input following a key pressed with the right Alt gives. X11 reports
// AltGr as the right Alt, and SDL sends text with it: the digits of a Lithuanian number row,
// "/" and "?" on a Brazilian Q and W. Where the right Alt is an Alt, SDL sends the key's own
// character too ("m" for Alt+M): then nothing, and the key stays the Alt key translateKeyDown
// gave. Where that is unknown, a text other than the key's own character counts as AltGr's.
[[nodiscard]] std::vector<KeyText> translateAltGrText(const KeyPress& press, std::string_view utf8, RightAlt rightAlt);

// The lock byte with its lock bits taken from the desktop's modifier state; other bits are kept.
[[nodiscard]] std::uint8_t lockFlagsFromModifiers(std::uint16_t modifiers, std::uint8_t lockFlags);

}  // namespace crossnumber
