#pragma once

// Checks of the picture as a window of any size shows it: the 640 x 480 picture scaled by the
// largest whole factor that fits, centred, the rest of the window black.

#include <string>
#include <vector>

#include "XSession.h"

namespace crossnumber::smoke {

// Where the picture stands in the window and how many window pixels one picture pixel takes.
struct Placement {
    int scale = 1;
    int left = 0;
    int top = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};
std::ostream& operator<<(std::ostream& out, const Placement& placement);

// The placements the window may use: the largest whole scale that fits (1 when none does, the
// picture's middle then showing), centred to the pixel either way on each axis when the spare
// pixels are odd.
[[nodiscard]] std::vector<Placement> centredPlacements(const Size& window);

// The window pixel at the middle of picture pixel (x, y).
[[nodiscard]] int windowX(const Placement& placement, int x);
[[nodiscard]] int windowY(const Placement& placement, int y);

// How the window differs from `picture` (640 x 480, captured at scale 1) scaled by the
// placement with black bars: empty when it does not, else the count and the first difference.
[[nodiscard]] std::string scaledDifference(const Picture& window, const Picture& picture, const Placement& placement);
// Empty when the window shows the picture at one of the centred placements for its size.
[[nodiscard]] std::string letterboxDifference(const Picture& window, const Picture& picture);

// How the window differs from the closing screen, text mode's 640 x 400 stretched to fill the
// 4:3 picture at the placement: its bars black, its plain cells in their colours, its shade
// cells green on red, its blank last row black. Empty when it matches.
[[nodiscard]] std::string closingScreenDifference(const Picture& window, const Placement& placement);
// Empty when the window shows the closing screen at one of the centred placements for its size.
[[nodiscard]] std::string closingScreenLetterboxDifference(const Picture& window);

}  // namespace crossnumber::smoke
