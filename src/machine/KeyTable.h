#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/Host.h"
#include "machine/KeyCodes.h"

namespace crossnumber {


// Ctrl, Shift, Alt and the logo keys, which give nothing by themselves.
constexpr bool isModifierPlace(int place) { return place >= keyPlace::firstModifier && place <= keyPlace::lastModifier; }

// One key press as the host sees it.
struct KeyStroke {
    int place = 0;          // keyPlace: the key's USB HID usage, 0 when unknown
    int layoutLetter = -1;  // 0 for A to 25 for Z: the letter the layout puts on the key; -1 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool repeat = false;    // sent by the desktop's key repeat
};

// The letter of a key, 0 for A to 25 for Z: the one the layout puts on it, or else the one of its
// place; nothing for a key without a letter.
[[nodiscard]] std::optional<int> keyLetter(const KeyStroke& stroke);

// What one key press does.
struct KeyDownResult {
    KeyText key;                    // the key for the program; empty when the key gives none by itself
    bool takesTextInput = false;    // an ordinary key: its character comes from the host's text input
    std::uint8_t lockFlags = 0;     // the lock byte after the key
    // Pressed with AltGr: a text input that follows may give the layout's character instead
    // of `key` (see translateAltGrText).
    bool textInputMayReplace = false;
};

// Translates a key press into the keyboard's standard codes by the emulated lock byte, which
// the keypad consults and the lock keys toggle.
[[nodiscard]] KeyDownResult translateKeyStroke(const KeyStroke& stroke, std::uint8_t lockFlags);

// The key one typed character gives: its code page 437 code. Characters outside code page 437
// and control characters (which come from their keys) give nothing.
[[nodiscard]] std::optional<KeyText> characterKey(char32_t character);

// The keys of a text input: one code page 437 character per key. Characters outside code
// page 437, control characters and malformed sequences are dropped.
[[nodiscard]] std::vector<KeyText> translateTextInput(std::string_view utf8);

}  // namespace crossnumber
