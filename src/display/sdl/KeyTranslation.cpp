#include "display/sdl/KeyTranslation.h"

#include <array>
#include <optional>

#include "display/Cp437.h"

namespace crossnumber {

namespace {

// Scan codes of the keyboard's extended keys.
namespace scan {
constexpr int shiftTab = 15;
constexpr int f1 = 59;
constexpr int home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80, pageDown = 81;
constexpr int insert = 82, del = 83;
constexpr int shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
constexpr int ctrlLeft = 115, ctrlRight = 116, ctrlUp = 141, ctrlDown = 145;
constexpr int altUp = 152, altLeft = 155, altRight = 157, altDown = 160;
constexpr int f12 = 134;
}  // namespace scan

// The scan codes of the letter keys A to Z.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

KeyText extended(int scanCode) { return KeyText{'\0', static_cast<char>(static_cast<unsigned char>(scanCode))}; }
KeyText character(int code) { return KeyText(1, static_cast<char>(static_cast<unsigned char>(code))); }

// The letter (0 for A) the layout puts on the key, or else the letter of its place.
std::optional<int> letterOf(const KeyPress& press) {
    if (press.keycode >= SDLK_a && press.keycode <= SDLK_z) return press.keycode - SDLK_a;
    if (press.scancode >= SDL_SCANCODE_A && press.scancode <= SDL_SCANCODE_Z) return press.scancode - SDL_SCANCODE_A;
    return std::nullopt;
}

enum class Arrow { Up, Down, Left, Right };

KeyText arrowKey(Arrow arrow, bool ctrl, bool alt) {
    switch (arrow) {
        case Arrow::Up: return extended(alt ? scan::altUp : ctrl ? scan::ctrlUp : scan::up);
        case Arrow::Down: return extended(alt ? scan::altDown : ctrl ? scan::ctrlDown : scan::down);
        case Arrow::Left: return extended(alt ? scan::altLeft : ctrl ? scan::ctrlLeft : scan::left);
        case Arrow::Right: return extended(alt ? scan::altRight : ctrl ? scan::ctrlRight : scan::right);
    }
    return {};
}

// The navigation keys, on their own block or on the keypad with NumLock off.
std::optional<KeyText> navigationKey(SDL_Scancode scancode, bool ctrl, bool alt) {
    switch (scancode) {
        case SDL_SCANCODE_UP: return arrowKey(Arrow::Up, ctrl, alt);
        case SDL_SCANCODE_DOWN: return arrowKey(Arrow::Down, ctrl, alt);
        case SDL_SCANCODE_LEFT: return arrowKey(Arrow::Left, ctrl, alt);
        case SDL_SCANCODE_RIGHT: return arrowKey(Arrow::Right, ctrl, alt);
        case SDL_SCANCODE_HOME: return extended(scan::home);
        case SDL_SCANCODE_END: return extended(scan::end);
        case SDL_SCANCODE_PAGEUP: return extended(scan::pageUp);
        case SDL_SCANCODE_PAGEDOWN: return extended(scan::pageDown);
        case SDL_SCANCODE_INSERT: return extended(scan::insert);
        case SDL_SCANCODE_DELETE: return extended(scan::del);
        default: return std::nullopt;
    }
}

struct KeypadKey {
    char digit;                   // with NumLock on
    SDL_Scancode navigation;      // with NumLock off; UNKNOWN for the middle key
};

std::optional<KeypadKey> keypadKey(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_KP_0: return KeypadKey{'0', SDL_SCANCODE_INSERT};
        case SDL_SCANCODE_KP_1: return KeypadKey{'1', SDL_SCANCODE_END};
        case SDL_SCANCODE_KP_2: return KeypadKey{'2', SDL_SCANCODE_DOWN};
        case SDL_SCANCODE_KP_3: return KeypadKey{'3', SDL_SCANCODE_PAGEDOWN};
        case SDL_SCANCODE_KP_4: return KeypadKey{'4', SDL_SCANCODE_LEFT};
        case SDL_SCANCODE_KP_5: return KeypadKey{'5', SDL_SCANCODE_UNKNOWN};
        case SDL_SCANCODE_KP_6: return KeypadKey{'6', SDL_SCANCODE_RIGHT};
        case SDL_SCANCODE_KP_7: return KeypadKey{'7', SDL_SCANCODE_HOME};
        case SDL_SCANCODE_KP_8: return KeypadKey{'8', SDL_SCANCODE_UP};
        case SDL_SCANCODE_KP_9: return KeypadKey{'9', SDL_SCANCODE_PAGEUP};
        case SDL_SCANCODE_KP_PERIOD: return KeypadKey{'.', SDL_SCANCODE_DELETE};
        default: return std::nullopt;
    }
}

// Keypad keys are read from their place, not from the text input: the desktop's own NumLock
// would otherwise decide what they give, and the program's emulated NumLock must.
std::optional<KeyText> translateKeypad(const KeyPress& press, std::uint8_t lockFlags, bool shift, bool ctrl, bool alt) {
    switch (press.scancode) {
        case SDL_SCANCODE_KP_DIVIDE: return character('/');
        case SDL_SCANCODE_KP_MULTIPLY: return character('*');
        case SDL_SCANCODE_KP_MINUS: return character('-');
        case SDL_SCANCODE_KP_PLUS: return character('+');
        case SDL_SCANCODE_KP_ENTER: return character('\r');
        default: break;
    }
    const auto key = keypadKey(press.scancode);
    if (!key) return std::nullopt;
    const bool digits = ((lockFlags & numLockBit) != 0) != shift;
    if (digits) return ctrl || alt ? KeyText{} : character(key->digit);
    if (key->navigation == SDL_SCANCODE_UNKNOWN) return KeyText{};
    return navigationKey(key->navigation, ctrl, alt);
}

std::optional<KeyText> functionKey(SDL_Scancode scancode, bool shift, bool ctrl, bool alt) {
    if (scancode == SDL_SCANCODE_F12) return extended(scan::f12);
    if (scancode < SDL_SCANCODE_F1 || scancode > SDL_SCANCODE_F10) return std::nullopt;
    const int index = scancode - SDL_SCANCODE_F1;
    if (alt) return extended(scan::altF1 + index);
    if (ctrl) return extended(scan::ctrlF1 + index);
    if (shift) return extended(scan::shiftF1 + index);
    return extended(scan::f1 + index);
}

std::optional<std::uint8_t> lockBitOf(SDL_Scancode scancode) {
    switch (scancode) {
        case SDL_SCANCODE_NUMLOCKCLEAR: return numLockBit;
        case SDL_SCANCODE_CAPSLOCK: return capsLockBit;
        case SDL_SCANCODE_SCROLLLOCK: return scrollLockBit;
        default: return std::nullopt;
    }
}

bool isModifierKey(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_MODE;
}

}  // namespace

KeyDownResult translateKeyDown(const KeyPress& press, std::uint8_t lockFlags) {
    KeyDownResult result;
    result.lockFlags = lockFlags;
    const bool shift = (press.modifiers & KMOD_SHIFT) != 0;
    const bool ctrl = (press.modifiers & KMOD_CTRL) != 0;
    const bool alt = (press.modifiers & KMOD_ALT) != 0;

    if (const auto bit = lockBitOf(press.scancode)) {
        if (!press.repeat) result.lockFlags = static_cast<std::uint8_t>(lockFlags ^ *bit);
        return result;
    }
    if (isModifierKey(press.scancode)) return result;
    if (press.scancode == SDL_SCANCODE_F11 || (alt && press.scancode == SDL_SCANCODE_RETURN)) {
        result.togglesFullscreen = !press.repeat;
        return result;
    }
    if (const auto key = translateKeypad(press, lockFlags, shift, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    if (const auto key = functionKey(press.scancode, shift, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    if (const auto key = navigationKey(press.scancode, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    switch (press.scancode) {
        case SDL_SCANCODE_RETURN: result.key = character('\r'); return result;
        case SDL_SCANCODE_ESCAPE: result.key = character(27); return result;
        case SDL_SCANCODE_BACKSPACE: result.key = character('\b'); return result;
        case SDL_SCANCODE_TAB: result.key = shift ? extended(scan::shiftTab) : character('\t'); return result;
        default: break;
    }
    if (alt) {
        if (const auto letter = letterOf(press)) result.key = extended(letterScanCodes[static_cast<std::size_t>(*letter)]);
        return result;
    }
    if (ctrl) {
        if (const auto letter = letterOf(press)) result.key = character(*letter + 1);
        return result;
    }
    // An ordinary key: its character, as the layout makes it, arrives as text input.
    result.takesTextInput = true;
    return result;
}

std::vector<KeyText> translateTextInput(std::string_view utf8) {
    std::vector<KeyText> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 0;
        char32_t unicode = 0;
        if (lead < 0x80) {
            length = 1;
            unicode = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            unicode = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            unicode = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            unicode = lead & 0x07;
        } else {
            ++i;  // a stray continuation byte or an invalid lead byte
            continue;
        }
        bool wellFormed = i + length <= utf8.size();
        for (std::size_t k = 1; wellFormed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                wellFormed = false;
            } else {
                unicode = (unicode << 6) | (next & 0x3F);
            }
        }
        if (!wellFormed) {
            ++i;
            continue;
        }
        i += length;
        if (unicode < 0x20 || unicode == 0x7F) continue;  // control characters come from their keys
        const int code = cp437CodeOf(unicode);
        if (code > 0) keys.push_back(character(code));
    }
    return keys;
}

std::uint8_t lockFlagsFromModifiers(std::uint16_t modifiers, std::uint8_t lockFlags) {
    auto flags = static_cast<std::uint8_t>(lockFlags & ~(numLockBit | capsLockBit | scrollLockBit));
    if ((modifiers & KMOD_NUM) != 0) flags |= numLockBit;
    if ((modifiers & KMOD_CAPS) != 0) flags |= capsLockBit;
    if ((modifiers & KMOD_SCROLL) != 0) flags |= scrollLockBit;
    return flags;
}

}  // namespace crossnumber
