/*
 * Works out in floating point which colour each picture pixel should have, then measures how far a
 * drawn picture strays from it. referencePicture checks the sizes and chooses a tap builder for
 * each axis; the builders return frame indices with weights for every picture column or row.
 * compareWithReference blends with those taps, first across and then down, and looks only at the
 * part of the picture inside the target. Its tolerance comes from the caller, and
 * roundingTolerance derives one from the same frame and layout.
 */
#include "support/ReferencePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace crossnumber::testing {

// preScale must be at least 1, since the indices are divided by it. With 10 picture pixels, 4
// frame pixels and a step of 2, picture pixel 2 has its centre at 2.5 * 8 / 10 - 0.5 = 1.5,
// halfway between enlarged pixels 1 and 2, so it takes half each of frame pixels 0 and 1.
std::vector<std::vector<ReferenceTap>> sharpBilinearTaps(int pictureSize, int frameSize, int preScale) {
    std::vector<std::vector<ReferenceTap>> taps(static_cast<std::size_t>(pictureSize));
    const double scaled = static_cast<double>(frameSize) * preScale;
    for (int i = 0; i < pictureSize; ++i) {
        // The picture pixel's centre in pixels of the enlarged frame, whose pixel k has its
        // centre at k.
        const double centre = std::clamp((i + 0.5) * scaled / pictureSize - 0.5, 0.0, scaled - 1);
        const double lower = std::floor(centre);
        const double share = centre - lower;
        // At the far end the centre is clamped to the last enlarged pixel; without the limit the
        // second tap, though its share is 0, would point past the frame.
        const int upper = std::min(static_cast<int>(lower) + 1, static_cast<int>(scaled) - 1);
        auto& pixel = taps[static_cast<std::size_t>(i)];
        pixel.push_back({static_cast<int>(lower) / preScale, 1 - share});
        pixel.push_back({upper / preScale, share});
    }
    return taps;
}

std::vector<std::vector<ReferenceTap>> areaAverageTaps(int pictureSize, int frameSize) {
    std::vector<std::vector<ReferenceTap>> taps(static_cast<std::size_t>(pictureSize));
    // 3 frame pixels on 2 picture pixels give a step of 1.5: picture pixel 0 takes 2/3 of frame
    // pixel 0 and 1/3 of pixel 1.
    const double step = static_cast<double>(frameSize) / pictureSize;
    for (int i = 0; i < pictureSize; ++i) {
        const double from = i * step;
        const double to = (i + 1) * step;
        // The test against frameSize keeps the index inside the frame should the last pixel's end
        // round to slightly more than frameSize.
        for (int j = static_cast<int>(std::floor(from)); j < frameSize && j < to; ++j) {
            const double covered = std::min<double>(j + 1, to) - std::max<double>(j, from);
            if (covered > 0) taps[static_cast<std::size_t>(i)].push_back({j, covered / step});
        }
    }
    return taps;
}

std::optional<ReferencePicture> referencePicture(const NativeFrame& frame, const PictureLayout& layout) {
    if (frame.width <= 0 || frame.height <= 0 || layout.width <= 0 || layout.height <= 0) return std::nullopt;
    const auto smoothAxis = [](int pictureSize, int frameSize) {
        return pictureSize >= frameSize ? sharpBilinearTaps(pictureSize, frameSize, pictureSize / frameSize)
                                        : areaAverageTaps(pictureSize, frameSize);
    };
    if (layout.smooth) return ReferencePicture{smoothAxis(layout.width, frame.width), smoothAxis(layout.height, frame.height)};
    // The remainder test also rejects a picture narrower than the frame, so the step across is at
    // least 1.
    if (layout.width % frame.width != 0 || layout.height < frame.height) return std::nullopt;
    // Division rounded up: 400 rows on a height of 960 give 1359 / 400 = 3.
    const int rowStep = (layout.height + frame.height - 1) / frame.height;
    return ReferencePicture{sharpBilinearTaps(layout.width, frame.width, layout.width / frame.width),
                            sharpBilinearTaps(layout.height, frame.height, rowStep)};
}

double roundingTolerance(const NativeFrame& frame, const PictureLayout& layout) {
    const auto axis = [](int pictureSize, int frameSize) {
        const int mostTaps = (frameSize + pictureSize - 1) / pictureSize + 1;
        return 1 + std::max(1.0, 0.5 * (mostTaps - 1));
    };
    // Comes before the calls of axis, which divides by the picture size.
    if (layout.width <= 0 || layout.height <= 0) return 0;
    return axis(layout.width, frame.width) + axis(layout.height, frame.height);
}

// A layout without a reference, or one wholly outside the target, returns all zeros, just as an
// exact match does.
PictureDifference compareWithReference(const NativeFrame& frame, const PictureLayout& layout,
                                       const std::uint32_t* pixels, int pitch, int targetWidth, int targetHeight,
                                       double tolerance) {
    PictureDifference difference;
    const std::optional<ReferencePicture> reference = referencePicture(frame, layout);
    if (!reference) return difference;
    // A layout at left -10, 100 wide on a target 50 wide, is compared from picture column 10 up
    // to, but not including, 60.
    const int firstX = std::max(0, -layout.left);
    const int endX = std::min(layout.width, targetWidth - layout.left);
    const int firstY = std::max(0, -layout.top);
    const int endY = std::min(layout.height, targetHeight - layout.top);
    if (firstX >= endX || firstY >= endY) return difference;
    const auto columns = static_cast<std::size_t>(endX - firstX);
    const auto channelOf = [](std::uint32_t pixel, std::size_t c) { return static_cast<double>(pixel >> (16 - 8 * c) & 0xFF); };

    // The model's first pass: every frame row scaled across (separable, so the same as both at once).
    std::vector<std::array<double, 3>> across(static_cast<std::size_t>(frame.height) * columns);
    for (int row = 0; row < frame.height; ++row) {
        for (int x = firstX; x < endX; ++x) {
            std::array<double, 3>& sums = across[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(x - firstX)];
            for (const ReferenceTap& tap : reference->across[static_cast<std::size_t>(x)]) {
                const std::uint32_t pixel = frame.pixel(tap.index, row);
                for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += tap.weight * channelOf(pixel, c);
            }
        }
    }
    for (int y = firstY; y < endY; ++y) {
        bool rowDiffers = false;
        // With a negative left this points before the target's row; x starts at firstX, which
        // brings every read back inside.
        const std::uint32_t* const drawnRow = pixels + static_cast<std::ptrdiff_t>(layout.top + y) * pitch + layout.left;
        for (int x = firstX; x < endX; ++x) {
            std::array<double, 3> wanted{};
            for (const ReferenceTap& tap : reference->down[static_cast<std::size_t>(y)]) {
                const std::array<double, 3>& widened =
                    across[static_cast<std::size_t>(tap.index) * columns + static_cast<std::size_t>(x - firstX)];
                for (std::size_t c = 0; c < wanted.size(); ++c) wanted[c] += tap.weight * widened[c];
            }
            for (std::size_t c = 0; c < wanted.size(); ++c) {
                const double off = std::abs(channelOf(drawnRow[x], c) - wanted[c]);
                // The strict comparison keeps the first place of the largest difference, and the
                // row count so far is carried over.
                if (off > difference.largest) difference = {off, x, y, difference.rowsDiffering};
                rowDiffers = rowDiffers || off > tolerance;
            }
        }
        difference.rowsDiffering += rowDiffers ? 1 : 0;
    }
    return difference;
}

}  // namespace crossnumber::testing
