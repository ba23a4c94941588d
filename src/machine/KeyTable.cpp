/*
 * Turns key presses and typed text into the key texts the program reads: one character, or code 0
 * and a scan code. A press is tried against one group of keys after another, and the helpers share
 * a convention: no value means the key belongs to another group, while an empty text means the key
 * is theirs but gives nothing. Keys left over are marked as taking text input, and their
 * characters then come through the text functions at the end. Nothing is kept between calls: the
 * lock byte comes in as an argument and goes back in the result.
 */
#include "machine/KeyTable.h"

#include <array>
#include <optional>
#include <utility>

#include "machine/Cp437.h"
#include "machine/Utf8.h"

namespace crossnumber {

namespace {

// The count and character constructor makes a text of exactly one character; braces would make a
// text of two. Codes from 128 up keep their bits through the casts.
KeyText character(int code) { return KeyText(1, static_cast<char>(static_cast<unsigned char>(code))); }

enum class Arrow { Up, Down, Left, Right };

// Alt wins over Ctrl when both are held, and Shift changes nothing.
KeyText arrowKey(Arrow arrow, bool ctrl, bool alt) {
    switch (arrow) {
        case Arrow::Up: return extendedKey(alt ? scan::altUp : ctrl ? scan::ctrlUp : scan::up);
        case Arrow::Down: return extendedKey(alt ? scan::altDown : ctrl ? scan::ctrlDown : scan::down);
        case Arrow::Left: return extendedKey(alt ? scan::altLeft : ctrl ? scan::ctrlLeft : scan::left);
        case Arrow::Right: return extendedKey(alt ? scan::altRight : ctrl ? scan::ctrlRight : scan::right);
    }
    return {};
}

// The navigation keys, on their own block or on the keypad with NumLock off.
std::optional<KeyText> navigationKey(int place, bool ctrl, bool alt) {
    switch (place) {
        case keyPlace::up: return arrowKey(Arrow::Up, ctrl, alt);
        case keyPlace::down: return arrowKey(Arrow::Down, ctrl, alt);
        case keyPlace::left: return arrowKey(Arrow::Left, ctrl, alt);
        case keyPlace::right: return arrowKey(Arrow::Right, ctrl, alt);
        case keyPlace::home: return extendedKey(scan::home);
        case keyPlace::end: return extendedKey(scan::end);
        case keyPlace::pageUp: return extendedKey(scan::pageUp);
        case keyPlace::pageDown: return extendedKey(scan::pageDown);
        case keyPlace::insert: return extendedKey(scan::insert);
        case keyPlace::del: return extendedKey(scan::del);
        default: return std::nullopt;
    }
}

// Shift and NumLock together decide which of the two meanings applies.
struct KeypadKey {
    char digit;      // with NumLock on
    int navigation;  // the navigation key's place with NumLock off; 0 for the middle key
};

// The table is indexed by the distance from keypad 1, so its order must follow the places: place
// 93 gives index 4, the middle key. The range check has to come before the lookup.
std::optional<KeypadKey> keypadKey(int place) {
    // Keypad 1 to 9, then 0 and the point, in the order of their places.
    constexpr std::array<KeypadKey, 11> keys{
        KeypadKey{'1', keyPlace::end},    KeypadKey{'2', keyPlace::down},     KeypadKey{'3', keyPlace::pageDown},
        KeypadKey{'4', keyPlace::left},   KeypadKey{'5', 0},                  KeypadKey{'6', keyPlace::right},
        KeypadKey{'7', keyPlace::home},   KeypadKey{'8', keyPlace::up},       KeypadKey{'9', keyPlace::pageUp},
        KeypadKey{'0', keyPlace::insert}, KeypadKey{'.', keyPlace::del},
    };
    if (place < keyPlace::keypad1 || place > keyPlace::keypadPeriod) return std::nullopt;
    return keys[static_cast<std::size_t>(place - keyPlace::keypad1)];
}

// Keypad keys are read from their place, not from the text input: the desktop's own NumLock
// would otherwise decide what they give, and the program's emulated NumLock must.
std::optional<KeyText> translateKeypad(int place, std::uint8_t lockFlags, bool shift, bool ctrl, bool alt) {
    switch (place) {
        case keyPlace::keypadDivide: return character('/');
        case keyPlace::keypadMultiply: return character('*');
        case keyPlace::keypadMinus: return character('-');
        case keyPlace::keypadPlus: return character('+');
        case keyPlace::keypadEnter: return character('\r');
        default: break;
    }
    const auto key = keypadKey(place);
    if (!key) return std::nullopt;
    // Shift reverses NumLock: with NumLock on and Shift held, keypad 7 acts as Home, and with
    // NumLock off and Shift held it gives the digit.
    const bool digits = ((lockFlags & numLockBit) != 0) != shift;
    if (digits) return ctrl || alt ? KeyText{} : character(key->digit);
    // The empty text ends the translation here. No value would let the middle key fall through to
    // the ordinary keys and wait for text input.
    if (key->navigation == 0) return KeyText{};
    return navigationKey(key->navigation, ctrl, alt);
}

std::optional<KeyText> functionKey(int place, bool shift, bool ctrl, bool alt) {
    // F12's code does not continue the run that starts at F1, so it is handled apart, and
    // modifiers don't change it.
    if (place == keyPlace::f12) return extendedKey(scan::f12);
    if (place < keyPlace::f1 || place > keyPlace::f10) return std::nullopt;
    // F1 to F10 have consecutive codes in each of the four sets, so one offset serves all: F10 has
    // index 9 and gives 59 + 9 = 68 alone, or 104 + 9 = 113 with Alt.
    const int index = place - keyPlace::f1;
    if (alt) return extendedKey(scan::altF1 + index);
    if (ctrl) return extendedKey(scan::ctrlF1 + index);
    if (shift) return extendedKey(scan::shiftF1 + index);
    return extendedKey(scan::f1 + index);
}

std::optional<std::uint8_t> lockBitOf(int place) {
    switch (place) {
        case keyPlace::numLock: return numLockBit;
        case keyPlace::capsLock: return capsLockBit;
        case keyPlace::scrollLock: return scrollLockBit;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<int> keyLetter(const KeyStroke& stroke) {
    // The layout's letter comes first: on a layout with A at place 20, the key counts as A (0),
    // though the place alone would give 20 - 4 = 16, Q.
    if (stroke.layoutLetter >= 0 && stroke.layoutLetter < 26) return stroke.layoutLetter;
    if (stroke.place >= keyPlace::a && stroke.place <= keyPlace::z) return stroke.place - keyPlace::a;
    return std::nullopt;
}

KeyDownResult translateKeyStroke(const KeyStroke& stroke, std::uint8_t lockFlags) {
    KeyDownResult result;
    // Copied first, so that every early return hands back the lock byte unchanged unless a lock
    // key toggled it.
    result.lockFlags = lockFlags;
    const bool shift = stroke.shift;
    const bool ctrl = stroke.ctrl;
    const bool alt = stroke.alt;

    if (const auto bit = lockBitOf(stroke.place)) {
        // Repeats are ignored, or holding the key would keep flipping the lock. CapsLock turns 32
        // into 96, and a second press turns it back into 32.
        if (!stroke.repeat) result.lockFlags = static_cast<std::uint8_t>(lockFlags ^ *bit);
        return result;
    }
    if (isModifierPlace(stroke.place)) return result;
    // F11 is the host's (fullscreen): the keyboard has no code for it.
    if (stroke.place == keyPlace::f11) return result;
    if (const auto key = translateKeypad(stroke.place, lockFlags, shift, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    if (const auto key = functionKey(stroke.place, shift, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    if (const auto key = navigationKey(stroke.place, ctrl, alt)) {
        result.key = *key;
        return result;
    }
    switch (stroke.place) {
        case keyPlace::enter: result.key = character('\r'); return result;
        case keyPlace::escape: result.key = character(27); return result;
        case keyPlace::backspace: result.key = character('\b'); return result;
        case keyPlace::tab: result.key = shift ? extendedKey(scan::shiftTab) : character('\t'); return result;
        default: break;
    }
    if (alt) {
        // Alt is tested before Ctrl, so both together give the Alt code. A key without a letter
        // leaves the text empty and takes no text input.
        if (const auto letter = keyLetter(stroke)) result.key = extendedKey(scan::letters[static_cast<std::size_t>(*letter)]);
        return result;
    }
    if (ctrl) {
        // Ctrl and a letter give the control codes 1 to 26: C is letter 2, so it gives 3.
        if (const auto letter = keyLetter(stroke)) result.key = character(*letter + 1);
        return result;
    }
    // An ordinary key: its character, as the layout makes it, arrives as text input.
    result.takesTextInput = true;
    return result;
}

std::optional<KeyText> characterKey(char32_t unicode) {
    if (unicode < 0x20 || unicode == 0x7F) return std::nullopt;
    const int code = cp437CodeOf(unicode);
    // Code 0 must not pass as a character, since it introduces an extended key.
    if (code <= 0) return std::nullopt;
    return character(code);
}

std::vector<KeyText> translateTextInput(std::string_view utf8) {
    std::vector<KeyText> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto decoded = decodeUtf8(utf8, i);
        if (!decoded) {
            ++i;  // a malformed byte gives nothing; what follows it may still be a character
            continue;
        }
        i += decoded->length;
        if (auto key = characterKey(decoded->code)) keys.push_back(std::move(*key));
    }
    return keys;
}

}  // namespace crossnumber
