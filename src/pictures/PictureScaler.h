#pragma once

#include <cstdint>

#include "machine/Host.h"
#include "pictures/FrameRenderer.h"

namespace crossnumber {

// The whole factors a window may show the picture at.
inline constexpr int minimumWindowScale = 1;
inline constexpr int maximumWindowScale = 8;

// How the picture may be enlarged: to fill the space (by a whole factor where that fills it
// well), by whole factors only, or always as large as the space allows.
enum class PictureScaling { Fit, WholeFactors, Largest };

// A part of the 640 x 480 picture, in picture pixels: its top-left pixel and its size.
struct PictureRegion {
    int left = 0;
    int top = 0;
    int width = screenWidth;
    int height = screenHeight;

    friend bool operator==(const PictureRegion&, const PictureRegion&) = default;
};

// The whole picture.
inline constexpr PictureRegion wholePicture{};

// Where the 4:3 picture sits in the target: centred, with black around it.
//
// The picture is a whole multiple of 640 x 480, drawn nearest-neighbour, when the largest
// multiple that fits leaves at most a fifth of the target's width and of its height unused.
// Otherwise (with PictureScaling::Fit) it is the largest 4:3 picture that fits, drawn "sharp
// bilinear": enlarged by the largest whole factor that does not overshoot (`scale`, 0 when even
// 640 x 480 is too big), then brought to its exact size by a smooth final step.
// With whole factors only, a target smaller than 640 x 480 shows the middle of the picture.
//
// A layout may show a region of the picture only, a close-up: the region is laid out as the
// whole picture would be, by its own size and shape, and drawn from the same pixels.
struct PictureLayout {
    int scale = 1;
    int left = 0;
    int top = 0;
    int width = 640;   // the region's size in the target
    int height = 480;
    bool smooth = false;  // a smooth step brings the picture to its size
    PictureRegion region;  // the part of the picture shown

    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// A region reaching beyond the picture is cut to it; one of no pixels is the whole picture.
[[nodiscard]] PictureLayout layoutPicture(int targetWidth, int targetHeight,
                                          PictureScaling scaling = PictureScaling::Fit,
                                          PictureRegion region = wholePicture);

// What a screen may show enlarged on a small screen: a region of the picture, and the side (in
// picture pixels) of the smallest thing in it that a finger must hit.
struct CloseUp {
    PictureRegion region;
    int smallestSide = 1;

    friend bool operator==(const CloseUp&, const CloseUp&) = default;
};

// Whether the layout shows a thing `pictureSide` picture pixels wide with fewer than
// `minimumSide` target pixels across: too small, say, for a finger on a small screen.
[[nodiscard]] bool showsSmallerThan(const PictureLayout& layout, int pictureSide, double minimumSide);

// The picture's pixel shown at a position of the target laid out so, the position in target
// pixels (x + 0.5 is the middle of pixel x). A position beside the picture (or beside the region
// it shows) gives a point outside 0-639, 0-479. Text mode's picture fills the same 4:3 place, so
// its points are those of the 640 x 480 picture too.
[[nodiscard]] PicturePoint picturePointAt(const PictureLayout& layout, double x, double y);

// 32-bit pixels with red in bits 16-23, green in 8-15 and blue in 0-7.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0;
    int height = 0;
    std::uint32_t setBits = 0;  // or-ed into every pixel, e.g. an opaque alpha
};

// Draws the frame into the target by the layout, the letterbox around it black. A frame as
// wide as 640 is scaled by whole pixels; a frame of fewer rows than the picture's 480 (text
// mode's 400) is stretched to them by a whole-number pre-scale and a linear filter, which
// keeps its rows even in height and its edges sharp.
// A smooth layout scales the frame sharp bilinear on each axis separately; an axis that
// shrinks averages, for each target pixel, the frame pixels it covers.
// A close-up draws its region's pixels as a frame of the region's size would be drawn. It
// needs a 640 x 480 frame: any other (text mode's) is drawn whole, fitted into the target.
void drawPicture(const NativeFrame& frame, const PixelTarget& target, const PictureLayout& layout);
// The same by layoutPicture(target.width, target.height).
void drawPicture(const NativeFrame& frame, const PixelTarget& target);

// The largest scale at which the window fits the desktop's usable area, 1 to 8.
[[nodiscard]] int fittingScale(int usableWidth, int usableHeight);

}  // namespace crossnumber
