#include "hosts/sdl/KeyTranslation.h"

#include "hosts/core/HostCommand.h"
#include "machine/Cp437.h"

namespace crossnumber {

KeyStroke keyStrokeOf(const KeyPress& press) {
    KeyStroke stroke;
    // SDL's scancodes are the USB HID usages; the mode key has none of its own.
    stroke.place = press.scancode == SDL_SCANCODE_MODE ? SDL_SCANCODE_RALT : press.scancode;
    if (press.keycode >= SDLK_a && press.keycode <= SDLK_z) stroke.layoutLetter = press.keycode - SDLK_a;
    stroke.shift = (press.modifiers & KMOD_SHIFT) != 0;
    stroke.ctrl = (press.modifiers & KMOD_CTRL) != 0;
    stroke.alt = (press.modifiers & KMOD_ALT) != 0;
    stroke.repeat = press.repeat;
    return stroke;
}

bool mayBeAltGr(const KeyPress& press, AltGrReport altGr) {
    // Windows adds the left Ctrl to AltGr; the right Ctrl or the left Alt makes it a plain chord.
    const std::uint16_t notAltGr = altGr == AltGrReport::rightAlt ? KMOD_LALT | KMOD_CTRL : KMOD_LALT | KMOD_RCTRL;
    return (press.modifiers & KMOD_RALT) != 0 && (press.modifiers & notAltGr) == 0;
}

KeyDownResult translateKeyDown(const KeyPress& press, std::uint8_t lockFlags, AltGrReport altGr) {
    KeyDownResult result = translateKeyStroke(keyStrokeOf(press), lockFlags);
    result.textInputMayReplace = mayBeAltGr(press, altGr) && !result.takesTextInput && !hostCommandOf(keyStrokeOf(press), false);
    return result;
}

std::vector<KeyText> translateAltGrText(const KeyPress& press, std::string_view utf8, RightAlt rightAlt) {
    if (rightAlt == RightAlt::alt) return {};
    std::vector<KeyText> keys = translateTextInput(utf8);
    if (rightAlt == RightAlt::altGr || keys.size() != 1) return keys;
    // The key's own character, as the layout puts it on the key without modifiers.
    const bool printable = press.keycode > 0 && (press.keycode & SDLK_SCANCODE_MASK) == 0;
    if (!printable) return keys;
    const auto lowered = [](int code) { return code >= 'A' && code <= 'Z' ? code - 'A' + 'a' : code; };
    const int typed = static_cast<unsigned char>(keys[0][0]);
    if (lowered(typed) == lowered(cp437CodeOf(static_cast<char32_t>(press.keycode)))) return {};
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
