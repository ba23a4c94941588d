#pragma once

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"

namespace crossnumber {

// The first screen of the run. Returns after a key, leaving a black, cleared graphics screen.
void showTitleScreen(ScreenServices& screen, KeyboardServices& keyboard);

}  // namespace crossnumber
