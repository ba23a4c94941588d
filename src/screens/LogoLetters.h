#pragma once

#include "machine/ScreenServices.h"
#include "machine/StrokeInterpreter.h"

namespace crossnumber {

// The block logo "TAVY" in red: a large first letter 24 x 24 units, then three letters
// 32 x 24 units whose left edges stand 35 units apart. Each letter is drawn from its
// bottom-left corner, the current point when its string starts, at the scale in force.

// The T, cut out of a red square.
inline constexpr StrokeString firstLetterStrokes =
    "c4 ta0 u24 r24 d24 l9 u14 r5 u5 l16 d5 r5 d14 l9 be3 p4,4 bg3 br30";

// The A (its counter reached along a line through the crossbar), the V and the Y. Every
// count is even, so that at 1.5 pixels a unit each outline still closes.
inline constexpr StrokeString otherLetterStrokes[3] = {
    "c4 u14 e10 r12 f10 d14 l10 u6 l6 u6 l4 u6 r8 d6 l4 d6 l6 d6 l10 be4 p4,4 bg4 br35",
    "c4 bu24 d12 f12 r8 e12 u12 l10 d10 g6 h6 u10 l10 bf4 p4,4 bh4 bd24 br35",
    "c4 bu24 r10 f6 e6 r10 d2 g10 d12 l12 u12 h10 u2 bf4 p4,4",
};

void drawFirstLetter(ScreenServices& screen);
// The three other letters one after another, each from where the previous one left off.
void drawOtherLetters(ScreenServices& screen);

}  // namespace crossnumber
