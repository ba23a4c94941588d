#pragma once

#include <string_view>

#include "machine/ScreenServices.h"

namespace crossnumber {

// A turtle-graphics command text such as "c15 r623 f8 d447".
using StrokeString = std::string_view;

// Executes a stroke string from the current point in the current colour, carrying the
// scale, turn angle and sub-pixel remainders over from earlier strings. Stops at the first
// command it cannot execute and raises "Illegal function call"; the commands before it keep
// their effect. In TextMode it fails before drawing anything.
//
// Commands (either case; blanks and tabs are skipped everywhere, even between digits):
//   U D L R E F G H [n]   move n units (default 1) up, down, left, right or diagonally
//   B, N                  prefixes: the next move draws nothing / returns to where it began
//   C n                   current colour (low eight bits, 16..255 meaning 15)
//   S n                   scale, 1..255: one unit is n / 4 pixels
//   TA n, A n             turn angle of n degrees (-360..360) or of 90 n degrees (0..3)
//   P p,b                 flood fill in colour p up to colour b, when inside the viewport
//   M x,y / M+x,y / M-x,y move to a screen pixel, or by an offset like a direction move
void drawStrokes(ScreenServices& screen, StrokeString strokes);

}  // namespace crossnumber
