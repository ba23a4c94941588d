#include "screens/TitleScreen.h"

#include "machine/StrokeInterpreter.h"
#include "screens/FlagPicture.h"
#include "screens/LogoLetters.h"

namespace crossnumber {

namespace {

// The white double frame with cut corners; then a blank move from the inner frame out into the
// ring between the two frames, where the fill of the ring starts.
constexpr StrokeString outerFrameStrokes = "c15 r623 f8 d447 g8 l623 h8 u447 e8";
constexpr StrokeString innerFrameStrokes = "bd12 br8 r608 f4 d431 g4 l608 h4 u431 e4";
constexpr StrokeString frameBandStart = "br4 c3";

constexpr std::string_view prompt = "Press Any Key...";
// The two caption lines under the title, sized to their places in the caption box and below it.
constexpr std::string_view secondCaption = "A Puzzle of Sums!";
constexpr std::string_view thirdCaption = "Work out the hidden numbers from the totals";
static_assert(secondCaption.size() == 17 && thirdCaption.size() == 43);

}  // namespace

void showTitleScreen(ScreenServices& screen, KeyboardServices& keyboard) {
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setViewport(0, 0, 639, 479);
    screen.plotPoint(Point{8, 0}, 0);
    drawStrokes(screen, outerFrameStrokes);
    drawStrokes(screen, innerFrameStrokes);
    screen.plotPoint(Point{16, 4}, 1);
    drawStrokes(screen, frameBandStart);
    screen.floodFill(std::nullopt, 1, 15);

    screen.setViewport(30, 40, 622, 399);
    screen.clearViewport();
    screen.plotPoint(Point{40, 168});
    drawStrokes(screen, "s20");
    drawFirstLetter(screen);
    drawStrokes(screen, "s12");
    screen.plotPoint(Point{170, 120}, 0);
    drawOtherLetters(screen);

    screen.setTextPosition(3, 5);
    screen.writeTextLine("Vantrelo");
    screen.drawLine(Point{170, 124}, Point{476, 168}, 15, LineShape::Box);
    screen.setTextPosition(12, 33);
    screen.writeTextLine("GLIMMET Crossnumber");
    screen.setTextPosition(13, 38);
    screen.writeTextLine(secondCaption);
    screen.setTextPosition(15, 24);
    screen.writeTextLine(thirdCaption);
    drawFlag(screen);

    KeyText key;
    do {
        key = keyboard.readKey();
        screen.setTextPosition(30, 50);
        screen.setForeground(14);
        screen.writeText(prompt);
        screen.busyDelay(1600);
        screen.setTextPosition(30, 50);
        screen.setForeground(0);
        screen.writeText(prompt);
        screen.busyDelay(6000);
    } while (key.empty());

    screen.resetViewport();
    screen.clearScreen();
}

}  // namespace crossnumber
