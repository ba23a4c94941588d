#pragma once

#include "display/ScreenServices.h"

namespace crossnumber {

// The white band across pixel rows 0 to 55 that stays above every board.
void drawHeaderBand(ScreenServices& screen);

}  // namespace crossnumber
