/*
 * Draws the flag in two steps, each with its own viewport and world window: the border and bars in
 * units of 71 by 36, then the leaf in units of 45 by 31. Each window is reset after use.
 */
#include "screens/FlagPicture.h"

#include <array>

namespace crossnumber {

namespace {

constexpr int red = 4;

// The leaf's outline in the world window (0, 0)-(45, 31) of its viewport, closed at its top tip.
constexpr std::array<Point, 26> leafOutline{{
    {23, 0},     {24.5, 7},  {29, 3},  {26, 13}, {30, 8},  {29, 12}, {35, 9},     {32, 15},    {35, 15},
    {29, 20},    {32, 23},   {23.25, 21}, {23.25, 31}, {22.25, 31}, {22.25, 21}, {14, 23}, {17, 21}, {10, 15},
    {13, 15},    {10, 9},    {16, 12}, {15, 8},  {20, 13}, {17, 3},   {21.5, 7},   {23, 0},
}};

}  // namespace

void drawFlag(ScreenServices& screen) {
    screen.setViewport(16, 305, 624, 447, 15);
    screen.setWorldWindow(0, 0, 71, 36);
    screen.drawLine(Point{0, 0}, Point{71, 36}, red, LineShape::Box);
    screen.drawLine(Point{0, 0}, Point{23, 36}, red, LineShape::FilledBox);
    screen.drawLine(Point{50, 0}, Point{71, 36}, red, LineShape::FilledBox);
    screen.resetWorldWindow();

    screen.setViewport(216, 313, 441, 439);
    screen.setWorldWindow(0, 0, 45, 31);
    // Only the first segment names both ends; the others pass no start and continue from the last
    // point. The final point repeats the first, closing the outline so that the fill below stays
    // inside.
    screen.drawLine(leafOutline[0], leafOutline[1], red, LineShape::Line);
    for (std::size_t i = 2; i < leafOutline.size(); ++i) screen.drawLine(std::nullopt, leafOutline[i], red, LineShape::Line);
    screen.floodFill(Point{23, 18}, red, red);
    screen.resetWorldWindow();
}

}  // namespace crossnumber
