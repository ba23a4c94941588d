#pragma once

// A plain floating-point model of the picture scaler, to compare its integer output against.
// Each axis on its own: enlarging by sharp bilinear (the frame thought enlarged by a whole
// factor by repeating pixels, then sampled linearly at each picture pixel's centre), shrinking
// by the area average (each picture pixel the mean of the frame pixels it covers, by the share
// of it each covers).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"

namespace crossnumber::testing {

struct ReferenceTap {
    int index = 0;
    double weight = 0;
};

// For each of `pictureSize` picture pixels, the frame pixels it takes its colour from and their
// weights (adding up to 1): sharp bilinear with the whole step `preScale`.
[[nodiscard]] std::vector<std::vector<ReferenceTap>> sharpBilinearTaps(int pictureSize, int frameSize, int preScale);
// The same by the area each picture pixel covers of `frameSize` pixels (pictureSize < frameSize).
[[nodiscard]] std::vector<std::vector<ReferenceTap>> areaAverageTaps(int pictureSize, int frameSize);

// How the scaler should fill a layout's picture from a frame, axis by axis: a smooth layout by
// sharp bilinear with the largest whole step not above the fit, or the area average below 1;
// a whole-factor layout by whole pixels across and, for a frame of fewer rows, sharp bilinear
// down with the smallest whole step that reaches the picture's height. Nothing for a frame
// whose width the layout's whole factor does not fit exactly.
struct ReferencePicture {
    std::vector<std::vector<ReferenceTap>> across;
    std::vector<std::vector<ReferenceTap>> down;
};
[[nodiscard]] std::optional<ReferencePicture> referencePicture(const NativeFrame& frame, const PictureLayout& layout);

// How far below the model the scaler's integer arithmetic may leave a channel: on each axis
// the weights are in 256ths (two taps' rounded down, an average's rounded where their shares
// add up, each of the latter off by a part of the colour steps between its frame pixels) and
// the blend is rounded down. 4 where no picture pixel covers more than two frame pixels a way.
[[nodiscard]] double roundingTolerance(const NativeFrame& frame, const PictureLayout& layout);

// The largest difference in any channel between the reference and the drawn picture over the
// picture pixels inside the target (pixels `pitch` apart a row, the layout's place in it), and
// where it is.
struct PictureDifference {
    double largest = 0;
    int x = 0;  // in picture pixels
    int y = 0;
    int rowsDiffering = 0;  // picture rows with a difference above `tolerance`
};
[[nodiscard]] PictureDifference compareWithReference(const NativeFrame& frame, const PictureLayout& layout,
                                                     const std::uint32_t* pixels, int pitch, int targetWidth,
                                                     int targetHeight, double tolerance);

}  // namespace crossnumber::testing
