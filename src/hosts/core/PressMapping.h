#pragma once

#include "machine/Host.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

// A picture as a platform last drew it, for finding the picture's pixel under a press: laid out
// by `layout` on a target of pixelWidth x pixelHeight pixels, which the platform shows in a view
// of pointWidth x pointHeight points. Points and pixels differ on high-DPI displays (a window of
// 640 x 480 points may have 1280 x 960 pixels) and in the page (CSS pixels and device pixels).
struct DrawnPicture {
    PictureLayout layout;
    int pixelWidth = 640;
    int pixelHeight = 480;
    double pointWidth = 640.0;
    double pointHeight = 480.0;

    friend bool operator==(const DrawnPicture&, const DrawnPicture&) = default;
};

// The picture's pixel under a position of the view, in points from its top-left corner (x + 0.5
// is the middle of point x). A position beside the picture gives a point outside 0-639, 0-479.
[[nodiscard]] PicturePoint picturePointUnder(const DrawnPicture& drawn, double pointX, double pointY);

}  // namespace crossnumber
