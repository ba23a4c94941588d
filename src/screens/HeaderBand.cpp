/*
 * Draws the logo letters, a filled box and the credit line into the top band. Each plotted point
 * sets where the strokes after it begin, so the two must stay paired.
 */
#include "screens/HeaderBand.h"

#include "machine/StrokeInterpreter.h"
#include "screens/CreditLine.h"
#include "screens/LogoLetters.h"

namespace crossnumber {

void drawHeaderBand(ScreenServices& screen) {
    screen.setViewport(0, 0, 639, 55, 15);
    screen.setWorldWindow(0, 0, 639, 479);
    screen.plotPoint(Point{20, 460});
    drawStrokes(screen, "s8");
    drawFirstLetter(screen);
    screen.plotPoint(Point{80, 370});
    drawStrokes(screen, "s6");
    drawOtherLetters(screen);
    screen.drawLine(Point{80, 380}, Point{232, 472}, 1, LineShape::Box);
    screen.floodFill(Point{98, 400}, 1, 1);
    screen.resetWorldWindow();
    // The credit line is laid out in pixels at 2 a unit, so the world window is dropped and the
    // scale returns from s6 to s8 first.
    drawStrokes(screen, "s8");
    drawCreditLine(screen);
    screen.setForeground(0);
}

void drawCreditLine(ScreenServices& screen) {
    screen.plotPoint(Point{260, 42}, 7);
    drawStrokes(screen, creditLineStrokes());
}

}  // namespace crossnumber
