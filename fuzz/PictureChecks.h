#pragma once

#include <cstdint>
#include <vector>

#include "pictures/FrameRenderer.h"

namespace crossnumber::fuzz {

// How the scaler may mix frame pixels into one picture pixel.
struct Smoothing {
    bool horizontal = false;  // a blend of neighbouring frame columns
    bool vertical = false;    // a blend of neighbouring frame rows
};

// Where the picture lies in the target.
struct PictureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The target's pixels as drawn, row by row with `pitch` pixels a row, `padding` more after the
// last row; every pixel not part of the target held `untouched` before drawing.
struct DrawnTarget {
    const std::vector<std::uint32_t>& pixels;
    int pitch = 0;
    int width = 0;
    int height = 0;
    std::uint32_t setBits = 0;
    std::uint32_t untouched = 0;
};

// Checks a drawn picture (require() fails the run):
// - nothing outside the target's width × height was written (row padding, after the end);
// - every pixel of the target has the set bits; outside the picture it is black;
// - inside the picture, a pixel of a whole-pixel scale is the frame pixel under it exactly; where
//   smoothing is on, each of its channels lies between the smallest and largest of that channel
//   over the frame pixels around the one under it: a blend of neighbouring frame colours.
// `exactFrame` says the frame is laid out as the picture expects (its pixels under the picture's
// pixels are known); otherwise only the colours are checked: black or between the frame's own.
void checkDrawnPicture(const NativeFrame& frame, const DrawnTarget& target, const PictureArea& area,
                       Smoothing smoothing, bool exactFrame);

// Checks a rendered frame: its size for the mode, every pixel a palette colour; in
// GraphicsMode each pixel the palette colour of its index (modulo 16); in TextMode each cell's
// pixels of at most its foreground and background colours, and the cursor's underline when shown.
void checkRenderedFrame(const DisplayMemory& memory, bool showCursor, const NativeFrame& frame);

}  // namespace crossnumber::fuzz
