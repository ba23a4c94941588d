/*
 * Scales a press from view points to target pixels, then looks it up in the drawn layout.
 */
#include "hosts/core/PressMapping.h"

namespace crossnumber {

PicturePoint picturePointUnder(const DrawnPicture& drawn, double pointX, double pointY) {
    // 1280 pixels over 640 points give 2.0; a zero size falls back to 1.0 instead of dividing by
    // zero.
    const double pixelsPerPointX = drawn.pointWidth > 0 ? drawn.pixelWidth / drawn.pointWidth : 1.0;
    const double pixelsPerPointY = drawn.pointHeight > 0 ? drawn.pixelHeight / drawn.pointHeight : 1.0;
    return picturePointAt(drawn.layout, pointX * pixelsPerPointX, pointY * pixelsPerPointY);
}

}  // namespace crossnumber
