#pragma once

#include "machine/ScreenServices.h"

namespace crossnumber {

// The flag on the title screen: a white field between two red bars with a red maple leaf.
// Leaves the leaf's viewport in force with no world window.
void drawFlag(ScreenServices& screen);

}  // namespace crossnumber
