#include "support/ReferencePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace crossnumber::testing {

std::vector<std::vector<ReferenceTap>> sharpBilinearTaps(int pictureSize, int frameSize, int preScale) {
    std::vector<std::vector<ReferenceTap>> taps(static_cast<std::size_t>(pictureSize));
    const double scaled = static_cast<double>(frameSize) * preScale;
    for (int i = 0; i < pictureSize; ++i) {
        // The picture pixel's centre in pixels of the enlarged frame, whose pixel k has its
        // centre at k.
        const double centre = std::clamp((i + 0.5) * scaled / pictureSize - 0.5, 0.0, scaled - 1);
        const double lower = std::floor(centre);
        const double share = centre - lower;
        const int upper = std::min(static_cast<int>(lower) + 1, static_cast<int>(scaled) - 1);
        auto& pixel = taps[static_cast<std::size_t>(i)];
        pixel.push_back({static_cast<int>(lower) / preScale, 1 - share});
        pixel.push_back({upper / preScale, share});
    }
    return taps;
}

std::vector<std::vector<ReferenceTap>> areaAverageTaps(int pictureSize, int frameSize) {
    std::vector<std::vector<ReferenceTap>> taps(static_cast<std::size_t>(pictureSize));
    const double step = static_cast<double>(frameSize) / pictureSize;
    for (int i = 0; i < pictureSize; ++i) {
        const double from = i * step;
        const double to = (i + 1) * step;
        for (int j = static_cast<int>(std::floor(from)); j < frameSize && j < to; ++j) {
            const double covered = std::min<double>(j + 1, to) - std::max<double>(j, from);
            if (covered > 0) taps[static_cast<std::size_t>(i)].push_back({j, covered / step});
        }
    }
    return taps;
}

std::array<double, 3> ReferencePicture::colour(const NativeFrame& frame, int x, int y) const {
    std::array<double, 3> sums{};
    for (const ReferenceTap& row : down[static_cast<std::size_t>(y)]) {
        for (const ReferenceTap& column : across[static_cast<std::size_t>(x)]) {
            const std::uint32_t pixel = frame.pixel(column.index, row.index);
            const double weight = row.weight * column.weight;
            for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += weight * static_cast<double>(pixel >> (16 - 8 * c) & 0xFF);
        }
    }
    return sums;
}

std::optional<ReferencePicture> referencePicture(const NativeFrame& frame, const PictureLayout& layout) {
    if (frame.width <= 0 || frame.height <= 0 || layout.width <= 0 || layout.height <= 0) return std::nullopt;
    const auto smoothAxis = [](int pictureSize, int frameSize) {
        return pictureSize >= frameSize ? sharpBilinearTaps(pictureSize, frameSize, pictureSize / frameSize)
                                        : areaAverageTaps(pictureSize, frameSize);
    };
    if (layout.smooth) return ReferencePicture{smoothAxis(layout.width, frame.width), smoothAxis(layout.height, frame.height)};
    if (layout.width % frame.width != 0 || layout.height < frame.height) return std::nullopt;
    const int rowStep = (layout.height + frame.height - 1) / frame.height;
    return ReferencePicture{sharpBilinearTaps(layout.width, frame.width, layout.width / frame.width),
                            sharpBilinearTaps(layout.height, frame.height, rowStep)};
}

double roundingTolerance(const NativeFrame& frame, const PictureLayout& layout) {
    const auto axis = [](int pictureSize, int frameSize) {
        const int mostTaps = (frameSize + pictureSize - 1) / pictureSize + 1;
        return 1 + std::max(1.0, 0.5 * (mostTaps - 1));
    };
    if (layout.width <= 0 || layout.height <= 0) return 0;
    return axis(layout.width, frame.width) + axis(layout.height, frame.height);
}

PictureDifference compareWithReference(const NativeFrame& frame, const PictureLayout& layout,
                                       const std::uint32_t* pixels, int pitch, int targetWidth, int targetHeight,
                                       double tolerance) {
    PictureDifference difference;
    const std::optional<ReferencePicture> reference = referencePicture(frame, layout);
    if (!reference) return difference;
    for (int y = std::max(0, -layout.top); y < layout.height && layout.top + y < targetHeight; ++y) {
        bool rowDiffers = false;
        for (int x = std::max(0, -layout.left); x < layout.width && layout.left + x < targetWidth; ++x) {
            const std::uint32_t drawn = pixels[static_cast<std::ptrdiff_t>(layout.top + y) * pitch + layout.left + x];
            const std::array<double, 3> wanted = reference->colour(frame, x, y);
            for (std::size_t c = 0; c < wanted.size(); ++c) {
                const double off = std::abs(static_cast<double>(drawn >> (16 - 8 * c) & 0xFF) - wanted[c]);
                if (off > difference.largest) difference = {off, x, y, difference.rowsDiffering};
                rowDiffers = rowDiffers || off > tolerance;
            }
        }
        difference.rowsDiffering += rowDiffers ? 1 : 0;
    }
    return difference;
}

}  // namespace crossnumber::testing
