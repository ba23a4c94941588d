#pragma once

#include "machine/ScreenServices.h"

namespace crossnumber {

// The white band across pixel rows 0 to 55 that stays above every board: the small logo,
// the blue bar under it and the credit line.
void drawHeaderBand(ScreenServices& screen);

// The credit line from (260, 42) at the scale in force.
void drawCreditLine(ScreenServices& screen);

}  // namespace crossnumber
