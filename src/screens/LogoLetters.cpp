/*
 * Sends the logo's stroke strings to the stroke interpreter, the three later letters in array
 * order.
 */
#include "screens/LogoLetters.h"

namespace crossnumber {

void drawFirstLetter(ScreenServices& screen) { drawStrokes(screen, firstLetterStrokes); }

void drawOtherLetters(ScreenServices& screen) {
    for (const StrokeString letter : otherLetterStrokes) drawStrokes(screen, letter);
}

}  // namespace crossnumber
