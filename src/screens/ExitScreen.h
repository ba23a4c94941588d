#pragma once

#include <functional>

#include "machine/ScreenServices.h"

namespace crossnumber {

// The closing screen in text mode. Restores the keyboard locks first (while the board is
// still showing), draws the screen and ends the program with it showing.
[[noreturn]] void drawExitScreen(ScreenServices& screen, const std::function<void()>& restoreKeyboardLocks);

}  // namespace crossnumber
