#include "display/sdl/KeyTranslation.h"

namespace crossnumber {

KeyDownResult translateKeyDown(const KeyPress& press, std::uint8_t lockFlags) {
    // The mode key (AltGr on some layouts) is a modifier, but has no USB usage of its own.
    if (press.scancode == SDL_SCANCODE_MODE) {
        KeyDownResult result;
        result.lockFlags = lockFlags;
        return result;
    }
    KeyStroke stroke;
    stroke.place = press.scancode;  // SDL's scancodes are the USB HID usages
    if (press.keycode >= SDLK_a && press.keycode <= SDLK_z) stroke.layoutLetter = press.keycode - SDLK_a;
    stroke.shift = (press.modifiers & KMOD_SHIFT) != 0;
    stroke.ctrl = (press.modifiers & KMOD_CTRL) != 0;
    stroke.alt = (press.modifiers & KMOD_ALT) != 0;
    stroke.repeat = press.repeat;
    return translateKeyStroke(stroke, lockFlags);
}

std::uint8_t lockFlagsFromModifiers(std::uint16_t modifiers, std::uint8_t lockFlags) {
    auto flags = static_cast<std::uint8_t>(lockFlags & ~(numLockBit | capsLockBit | scrollLockBit));
    if ((modifiers & KMOD_NUM) != 0) flags |= numLockBit;
    if ((modifiers & KMOD_CAPS) != 0) flags |= capsLockBit;
    if ((modifiers & KMOD_SCROLL) != 0) flags |= scrollLockBit;
    return flags;
}

}  // namespace crossnumber
