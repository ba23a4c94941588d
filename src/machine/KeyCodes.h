#pragma once

#include <array>
#include <cstdint>

#include "machine/Host.h"

namespace crossnumber {

// A key's place on the keyboard as its USB HID usage ID: the numbering that SDL's scancodes
// and the browser's KeyboardEvent.code values both follow, so every host can use one table.
namespace keyPlace {
inline constexpr int a = 4, z = 29;
inline constexpr int digit1 = 30, digit0 = 39;  // the number row: 1 to 9, then 0
inline constexpr int enter = 40, escape = 41, backspace = 42, tab = 43, space = 44;
inline constexpr int capsLock = 57;
inline constexpr int f1 = 58, f10 = 67, f11 = 68, f12 = 69;
inline constexpr int scrollLock = 71;
inline constexpr int insert = 73, home = 74, pageUp = 75, del = 76, end = 77, pageDown = 78;
inline constexpr int right = 79, left = 80, down = 81, up = 82;
inline constexpr int numLock = 83;
inline constexpr int keypadDivide = 84, keypadMultiply = 85, keypadMinus = 86, keypadPlus = 87, keypadEnter = 88;
inline constexpr int keypad1 = 89, keypad0 = 98, keypadPeriod = 99;
inline constexpr int firstModifier = 224, lastModifier = 231;  // left Ctrl ... right GUI
}  // namespace keyPlace

// The scan codes of the keyboard's extended keys, which the program reads as code 0 and then
// the scan code.
namespace scan {
inline constexpr int shiftTab = 15;
inline constexpr int f1 = 59;
inline constexpr int home = 71, up = 72, pageUp = 73, left = 75, right = 77, end = 79, down = 80, pageDown = 81;
inline constexpr int insert = 82, del = 83;
inline constexpr int shiftF1 = 84, ctrlF1 = 94, altF1 = 104;
inline constexpr int ctrlLeft = 115, ctrlRight = 116, ctrlUp = 141, ctrlDown = 145;
inline constexpr int altUp = 152, altLeft = 155, altRight = 157, altDown = 160;
inline constexpr int f12 = 134;
// The scan codes of the letter keys A to Z, which Alt and a letter give.
inline constexpr std::array<std::uint8_t, 26> letters{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};
}  // namespace scan

// The key text of an extended key: code 0, then its scan code.
[[nodiscard]] inline KeyText extendedKey(int scanCode) {
    return KeyText{'\0', static_cast<char>(static_cast<unsigned char>(scanCode))};
}

}  // namespace crossnumber
