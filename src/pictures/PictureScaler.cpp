#include "pictures/PictureScaler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/DisplayMemory.h"

namespace crossnumber {

namespace {

// Where one picture row takes its colour from: a blend of two frame rows, weight 0 to 256 of
// the second.
struct RowSource {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// Sharp bilinear for a picture of `pictureRows` rows from a frame of `frameRows`: as if the
// frame were first enlarged by the smallest whole factor that reaches the picture's height,
// then sampled linearly. Only a picture row that straddles two frame rows is a blend.
RowSource rowSource(int pictureRow, int pictureRows, int frameRows) {
    if (pictureRows % frameRows == 0) {
        const int row = pictureRow / (pictureRows / frameRows);
        return {row, row, 0};
    }
    const std::int64_t preScale = (pictureRows + frameRows - 1) / frameRows;
    const std::int64_t scaledRows = frameRows * preScale;
    // Sample centre in pre-scaled rows: (row + 1/2) * scaledRows / pictureRows - 1/2.
    const std::int64_t numerator = (2 * std::int64_t{pictureRow} + 1) * scaledRows - pictureRows;
    const std::int64_t denominator = 2 * std::int64_t{pictureRows};
    if (numerator <= 0) return {0, 0, 0};
    const std::int64_t lower = numerator / denominator;
    const std::int64_t upper = std::min(lower + 1, scaledRows - 1);
    const auto weight = static_cast<int>((numerator - lower * denominator) * 256 / denominator);
    return {static_cast<int>(lower / preScale), static_cast<int>(upper / preScale), weight};
}

// The row loops work in blocks of a fixed size on pointers that do not overlap, which the
// compiler vectorises at its default optimisation level; a scalar loop takes the rest.
constexpr int block = 16;

// One frame row widened by whole pixels.
void scaleRow(const std::uint32_t* __restrict in, int width, int columnScale, std::uint32_t setBits,
              std::uint32_t* __restrict out) {
    int i = 0;
    switch (columnScale) {
        case 1:
            for (; i + block <= width; i += block) {
                for (int k = 0; k < block; ++k) out[i + k] = in[i + k] | setBits;
            }
            for (; i < width; ++i) out[i] = in[i] | setBits;
            return;
        case 2:
            for (; i + block <= width; i += block) {
                for (int k = 0; k < block; ++k) out[2 * (i + k)] = out[2 * (i + k) + 1] = in[i + k] | setBits;
            }
            for (; i < width; ++i) out[2 * i] = out[2 * i + 1] = in[i] | setBits;
            return;
        default:
            for (; i < width; ++i) {
                const std::uint32_t colour = in[i] | setBits;
                std::fill(out + i * columnScale, out + (i + 1) * columnScale, colour);
            }
            return;
    }
}

// Two frame rows blended channel by channel. A weight of at most 256 keeps every product in
// 16 bits, so the blend runs on 16-bit lanes.
void blendBytes(const std::uint8_t* __restrict first, const std::uint8_t* __restrict second, int weight, int bytes,
                std::uint8_t* __restrict blended) {
    const auto w = static_cast<std::uint16_t>(weight);
    const auto v = static_cast<std::uint16_t>(256 - weight);
    const auto mix = [v, w](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(static_cast<std::uint16_t>(x * v + y * w) >> 8);
    };
    int i = 0;
    for (; i + block <= bytes; i += block) {
        for (int k = 0; k < block; ++k) blended[i + k] = mix(first[i + k], second[i + k]);
    }
    for (; i < bytes; ++i) blended[i] = mix(first[i], second[i]);
}

void blendRow(const std::uint32_t* a, const std::uint32_t* b, int weight, int width, std::uint32_t* out) {
    blendBytes(reinterpret_cast<const std::uint8_t*>(a), reinterpret_cast<const std::uint8_t*>(b), weight,
               width * static_cast<int>(sizeof(std::uint32_t)), reinterpret_cast<std::uint8_t*>(out));
}

void fillSpan(std::uint32_t* __restrict row, int from, int to, std::uint32_t colour) {
    int i = from;
    for (; i + block <= to; i += block) {
        for (int k = 0; k < block; ++k) row[i + k] = colour;
    }
    for (; i < to; ++i) row[i] = colour;
}

}  // namespace

namespace {

// The region cut to the picture; the whole picture for one of no pixels.
PictureRegion withinPicture(PictureRegion region) {
    const int left = std::clamp(region.left, 0, screenWidth);
    const int top = std::clamp(region.top, 0, screenHeight);
    const int right = std::clamp(region.left + std::max(region.width, 0), left, screenWidth);
    const int bottom = std::clamp(region.top + std::max(region.height, 0), top, screenHeight);
    if (right == left || bottom == top) return wholePicture;
    return {left, top, right - left, bottom - top};
}

}  // namespace

PictureLayout layoutPicture(int targetWidth, int targetHeight, PictureScaling scaling, PictureRegion region) {
    PictureLayout layout;
    layout.region = withinPicture(region);
    const int regionWidth = layout.region.width;
    const int regionHeight = layout.region.height;
    layout.scale = std::clamp(std::min(targetWidth / regionWidth, targetHeight / regionHeight), 1, maximumWindowScale);
    layout.width = regionWidth * layout.scale;
    layout.height = regionHeight * layout.scale;
    const bool fillsWell = layout.width <= targetWidth && layout.height <= targetHeight &&
                           5 * (targetWidth - layout.width) <= targetWidth && 5 * (targetHeight - layout.height) <= targetHeight;
    if (((scaling == PictureScaling::Fit && !fillsWell) || scaling == PictureScaling::Largest) && targetWidth > 0 &&
        targetHeight > 0) {
        // The largest picture of the region's shape inside the target.
        const std::int64_t width = targetWidth;
        const std::int64_t height = targetHeight;
        // At least one pixel each way, so that a sliver of a target still shows a picture.
        if (width * regionHeight <= height * regionWidth) {
            layout.width = targetWidth;
            layout.height = std::max(1, static_cast<int>(width * regionHeight / regionWidth));
        } else {
            layout.width = std::max(1, static_cast<int>(height * regionWidth / regionHeight));
            layout.height = targetHeight;
        }
        layout.scale = std::min(layout.width / regionWidth, layout.height / regionHeight);
        // A fit that is a whole factor needs no smoothing.
        layout.smooth = layout.width != regionWidth * layout.scale || layout.height != regionHeight * layout.scale;
    }
    layout.left = (targetWidth - layout.width) / 2;
    layout.top = (targetHeight - layout.height) / 2;
    return layout;
}

bool showsSmallerThan(const PictureLayout& layout, int pictureSide, double minimumSide) {
    const PictureRegion region = withinPicture(layout.region);
    const double scale = std::min(static_cast<double>(layout.width) / region.width,
                                  static_cast<double>(layout.height) / region.height);
    return scale * pictureSide < minimumSide;
}

PicturePoint picturePointAt(const PictureLayout& layout, double x, double y) {
    const PictureRegion region = withinPicture(layout.region);
    const auto along = [](double position, int start, int length, int regionStart, int regionLength, int pictureLength) {
        if (length <= 0 || !std::isfinite(position)) return -1;
        const double at = std::floor((position - start) * regionLength / length);
        // Beside the region is outside the picture; far beyond it every point is as good as another.
        if (at < 0) return -1;
        if (at >= regionLength) return pictureLength;
        return regionStart + static_cast<int>(at);
    };
    return {along(x, layout.left, layout.width, region.left, region.width, screenWidth),
            along(y, layout.top, layout.height, region.top, region.height, screenHeight)};
}

int fittingScale(int usableWidth, int usableHeight) {
    return std::clamp(std::min(usableWidth / screenWidth, usableHeight / screenHeight), minimumWindowScale,
                      maximumWindowScale);
}

namespace {

// Whether the frame holds as many pixels as its width and height say; a frame that does not
// is drawn as black.
bool usableFrame(const NativeFrame& frame) {
    return frame.width > 0 && frame.height > 0 &&
           frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
}

// Draws by whole factors, nearest-neighbour. A frame with fewer rows than the picture (text
// mode's 400) has its rows stretched to the picture's height as rowSource works out.
void drawWholePicture(const NativeFrame& frame, const PixelTarget& target, const PictureLayout& layout) {
    const std::uint32_t black = target.setBits;
    const bool usable = usableFrame(frame);
    // Columns of the picture that fall inside the target.
    const int firstColumn = std::max(0, -layout.left);
    const int endColumn = std::min(layout.width, target.width - layout.left);
    const int columnScale = usable ? std::max(1, layout.width / frame.width) : 1;

    std::vector<std::uint32_t> blendedRow(usable ? static_cast<std::size_t>(frame.width) : 0);
    RowSource previous{-1, -1, 0};
    const std::uint32_t* previousRow = nullptr;
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* const out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const int pictureRow = y - layout.top;
        if (!usable || pictureRow < 0 || pictureRow >= layout.height) {
            fillSpan(out, 0, target.width, black);
            continue;
        }
        fillSpan(out, 0, layout.left + firstColumn, black);
        fillSpan(out, layout.left + endColumn, target.width, black);
        const RowSource source = rowSource(pictureRow, layout.height, frame.height);
        std::uint32_t* const picture = out + layout.left;
        if (previousRow != nullptr && source.first == previous.first && source.second == previous.second &&
            source.weight == previous.weight) {
            std::memcpy(picture + firstColumn, previousRow + layout.left + firstColumn,
                        static_cast<std::size_t>(endColumn - firstColumn) * sizeof(std::uint32_t));
            continue;
        }
        const std::uint32_t* const a = frame.pixels.data() + static_cast<std::ptrdiff_t>(source.first) * frame.width;
        const std::uint32_t* const b = frame.pixels.data() + static_cast<std::ptrdiff_t>(source.second) * frame.width;
        const bool blended = source.weight != 0 && source.first != source.second;
        const std::uint32_t* row = a;
        if (blended) {
            blendRow(a, b, source.weight, frame.width, blendedRow.data());
            row = blendedRow.data();
        }
        if (firstColumn == 0 && endColumn == frame.width * columnScale) {
            scaleRow(row, frame.width, columnScale, target.setBits, picture);
        } else {
            for (int x = firstColumn; x < endColumn; ++x) {
                picture[x] = row[std::min(x / columnScale, frame.width - 1)] | target.setBits;
            }
        }
        previous = source;
        previousRow = out;
    }
}

// The taps of one axis of a smooth scaling: for each target pixel along it, the frame pixels it
// takes its colour from and their weights, which add up to 256.
struct AxisTaps {
    std::vector<int> begin{0};  // the taps of target pixel i are [begin[i], begin[i + 1])
    std::vector<int> index;
    std::vector<int> weight;
    int mostTaps = 0;

    void add(int frameIndex, int tapWeight) {
        index.push_back(frameIndex);
        weight.push_back(tapWeight);
    }
    void endPixel() {
        begin.push_back(static_cast<int>(index.size()));
        mostTaps = std::max(mostTaps, begin.back() - begin[begin.size() - 2]);
    }
    [[nodiscard]] int count(int i) const { return begin[static_cast<std::size_t>(i) + 1] - begin[static_cast<std::size_t>(i)]; }
    [[nodiscard]] int first(int i) const { return begin[static_cast<std::size_t>(i)]; }
};

// Sharp bilinear from `frameSize` pixels up to `pictureSize`: as if the frame were first
// enlarged by the largest whole factor that does not overshoot, then sampled linearly. Only the
// target pixels where two frame pixels meet are blends.
AxisTaps sharpTaps(int pictureSize, int frameSize) {
    AxisTaps taps;
    const std::int64_t preScale = std::max(1, pictureSize / frameSize);
    const std::int64_t scaled = frameSize * preScale;
    const std::int64_t denominator = 2 * std::int64_t{pictureSize};
    for (int i = 0; i < pictureSize; ++i) {
        // Sample centre in pre-scaled pixels: (i + 1/2) * scaled / pictureSize - 1/2.
        const std::int64_t numerator = (2 * std::int64_t{i} + 1) * scaled - pictureSize;
        const std::int64_t lower = numerator <= 0 ? 0 : numerator / denominator;
        const std::int64_t upper = std::min(lower + 1, scaled - 1);
        const int weight = numerator <= 0 ? 0 : static_cast<int>((numerator - lower * denominator) * 256 / denominator);
        const auto firstIndex = static_cast<int>(lower / preScale);
        const auto secondIndex = static_cast<int>(upper / preScale);
        if (weight == 0 || firstIndex == secondIndex) {
            taps.add(firstIndex, 256);
        } else {
            taps.add(firstIndex, 256 - weight);
            taps.add(secondIndex, weight);
        }
        taps.endPixel();
    }
    return taps;
}

// Down from `frameSize` pixels to `pictureSize`: each target pixel averages the frame pixels it
// covers, by the share of it each covers.
AxisTaps areaTaps(int pictureSize, int frameSize) {
    AxisTaps taps;
    const std::int64_t n = frameSize;
    const std::int64_t p = pictureSize;
    // The weights in 256ths rounded where the shares add up, so that together they make 256
    // and each is within one of its share; a share that rounds to nothing is left out, so that
    // a second tap never weighs the whole 256.
    const auto rounded = [n](std::int64_t covered) { return static_cast<int>((covered * 256 + n / 2) / n); };
    for (std::int64_t i = 0; i < p; ++i) {
        // In units of 1/p frame pixels the target pixel covers [i n, (i + 1) n), frame pixel j [j p, (j + 1) p).
        const std::int64_t from = i * n;
        const std::int64_t to = (i + 1) * n;
        for (std::int64_t j = from / p; j * p < to; ++j) {
            const int weight = rounded(std::min((j + 1) * p, to) - from) - rounded(std::max(j * p, from) - from);
            if (weight > 0) taps.add(static_cast<int>(j), weight);
        }
        taps.endPixel();
    }
    return taps;
}

AxisTaps smoothTaps(int pictureSize, int frameSize) {
    return pictureSize >= frameSize ? sharpTaps(pictureSize, frameSize) : areaTaps(pictureSize, frameSize);
}

// Two rows blended byte by byte, each byte by its own weight (0 to 255) of the second.
void blendBytesEach(const std::uint8_t* __restrict first, const std::uint8_t* __restrict second,
                    const std::uint8_t* __restrict weights, int bytes, std::uint8_t* __restrict blended) {
    const auto mix = [](std::uint8_t x, std::uint8_t y, std::uint8_t w) {
        return static_cast<std::uint8_t>(static_cast<std::uint16_t>(x * (256 - w) + y * w) >> 8);
    };
    int i = 0;
    for (; i + block <= bytes; i += block) {
        for (int k = 0; k < block; ++k) blended[i + k] = mix(first[i + k], second[i + k], weights[i + k]);
    }
    for (; i < bytes; ++i) blended[i] = mix(first[i], second[i], weights[i]);
}

// The two taps' colours of each target pixel: the frame pixel at its index and the next one,
// whose weight is 0 where the target pixel has one tap only. From `lastEnd` on, the index is
// the frame row's last pixel, which has no next one.
void gather(const std::uint32_t* __restrict in, const int* __restrict index, int lastEnd, int width,
            std::uint32_t setBits, std::uint32_t* __restrict first, std::uint32_t* __restrict second) {
    int x = 0;
    for (; x < lastEnd; ++x) {
        const std::uint32_t* const pair = in + index[x];
        first[x] = pair[0] | setBits;
        second[x] = pair[1] | setBits;
    }
    for (; x < width; ++x) first[x] = second[x] = in[index[x]] | setBits;
}

// Scales frame rows across to the picture's width.
class RowWidener {
public:
    RowWidener(const AxisTaps& taps, int frameWidth, std::uint32_t setBits)
        : taps_(taps), width_(static_cast<int>(taps.begin.size()) - 1), setBits_(setBits) {
        if (taps.mostTaps > 2) return;
        // At most two taps, always neighbours: gathered into two rows and blended with a weight
        // per byte.
        const auto size = static_cast<std::size_t>(width_);
        firstIndex_.resize(size);
        byteWeights_.resize(size * sizeof(std::uint32_t));
        lastEnd_ = width_;
        for (int x = 0; x < width_; ++x) {
            const int tap = taps.first(x);
            const bool two = taps.count(x) == 2;
            const auto at = static_cast<std::size_t>(x);
            firstIndex_[at] = std::min(taps.index[static_cast<std::size_t>(tap)], frameWidth - 1);
            if (firstIndex_[at] == frameWidth - 1) lastEnd_ = std::min(lastEnd_, x);
            // A second tap's weight is below 256, so it fits in a byte.
            const auto weight = static_cast<std::uint8_t>(two ? taps.weight[static_cast<std::size_t>(tap) + 1] : 0);
            for (std::size_t c = 0; c < sizeof(std::uint32_t); ++c) byteWeights_[at * sizeof(std::uint32_t) + c] = weight;
        }
        firstRow_.resize(size);
        secondRow_.resize(size);
    }

    void widen(const std::uint32_t* in, std::uint32_t* out) {
        if (!firstIndex_.empty()) {
            // Both gathered rows carry the set bits, and a blend of two equal bytes is that
            // byte, so the blended row keeps them.
            gather(in, firstIndex_.data(), lastEnd_, width_, setBits_, firstRow_.data(), secondRow_.data());
            blendBytesEach(reinterpret_cast<const std::uint8_t*>(firstRow_.data()),
                           reinterpret_cast<const std::uint8_t*>(secondRow_.data()), byteWeights_.data(),
                           width_ * static_cast<int>(sizeof(std::uint32_t)), reinterpret_cast<std::uint8_t*>(out));
            return;
        }
        // More taps (scaling down): each channel a weighted sum.
        for (int x = 0; x < width_; ++x) {
            std::array<std::uint32_t, 4> sums{};
            for (int t = taps_.first(x); t < taps_.first(x + 1); ++t) {
                const std::uint32_t colour = in[taps_.index[static_cast<std::size_t>(t)]];
                const auto weight = static_cast<std::uint32_t>(taps_.weight[static_cast<std::size_t>(t)]);
                for (std::size_t c = 0; c < sums.size(); ++c) sums[c] += (colour >> (8 * c) & 0xFFu) * weight;
            }
            std::uint32_t colour = 0;
            for (std::size_t c = 0; c < sums.size(); ++c) colour |= (sums[c] >> 8) << (8 * c);
            out[x] = colour | setBits_;
        }
    }

private:
    const AxisTaps& taps_;
    int width_;
    std::uint32_t setBits_;
    std::vector<int> firstIndex_;
    int lastEnd_ = 0;
    std::vector<std::uint8_t> byteWeights_;
    std::vector<std::uint32_t> firstRow_;
    std::vector<std::uint32_t> secondRow_;
};

void drawSmoothPicture(const NativeFrame& frame, const PixelTarget& target, const PictureLayout& layout) {
    const AxisTaps across = smoothTaps(layout.width, frame.width);
    const AxisTaps down = smoothTaps(layout.height, frame.height);
    RowWidener widener(across, frame.width, target.setBits);
    const auto pictureWidth = static_cast<std::size_t>(layout.width);
    const std::size_t rowBytes = pictureWidth * sizeof(std::uint32_t);

    // The widened frame rows in use; rows are taken in order, so a ring of them suffices.
    const int slots = down.mostTaps + 1;
    std::vector<std::uint32_t> widened(static_cast<std::size_t>(slots) * pictureWidth);
    std::vector<int> widenedRow(static_cast<std::size_t>(slots), -1);
    const auto widenedFrameRow = [&](int row) {
        const auto slot = static_cast<std::size_t>(row % slots);
        std::uint32_t* const out = widened.data() + slot * pictureWidth;
        if (widenedRow[slot] != row) {
            widener.widen(frame.pixels.data() + static_cast<std::ptrdiff_t>(row) * frame.width, out);
            widenedRow[slot] = row;
        }
        return out;
    };
    std::vector<std::uint32_t> sums(down.mostTaps > 2 ? rowBytes : 0);

    const std::uint32_t black = target.setBits;
    const std::uint32_t* previous = nullptr;
    int previousRow = -1;
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* const out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
        const int pictureRow = y - layout.top;
        if (pictureRow < 0 || pictureRow >= layout.height) {
            fillSpan(out, 0, target.width, black);
            continue;
        }
        fillSpan(out, 0, layout.left, black);
        fillSpan(out, layout.left + layout.width, target.width, black);
        std::uint32_t* const picture = out + layout.left;
        const int tap = down.first(pictureRow);
        const int count = down.count(pictureRow);
        const auto rowAt = [&](int t) { return down.index[static_cast<std::size_t>(t)]; };
        const auto weightAt = [&](int t) { return down.weight[static_cast<std::size_t>(t)]; };
        if (previous != nullptr && count == down.count(previousRow) &&
            std::equal(down.index.begin() + tap, down.index.begin() + tap + count, down.index.begin() + down.first(previousRow)) &&
            std::equal(down.weight.begin() + tap, down.weight.begin() + tap + count, down.weight.begin() + down.first(previousRow))) {
            std::memcpy(picture, previous, rowBytes);
        } else if (count == 1) {
            std::memcpy(picture, widenedFrameRow(rowAt(tap)), rowBytes);
        } else if (count == 2) {
            const std::uint32_t* const a = widenedFrameRow(rowAt(tap));
            const std::uint32_t* const b = widenedFrameRow(rowAt(tap + 1));
            blendRow(a, b, weightAt(tap + 1), layout.width, picture);
        } else {
            std::fill(sums.begin(), sums.end(), 0u);
            for (int t = tap; t < tap + count; ++t) {
                const auto* const bytes = reinterpret_cast<const std::uint8_t*>(widenedFrameRow(rowAt(t)));
                const auto weight = static_cast<std::uint32_t>(weightAt(t));
                for (std::size_t i = 0; i < rowBytes; ++i) sums[i] += bytes[i] * weight;
            }
            auto* const bytes = reinterpret_cast<std::uint8_t*>(picture);
            for (std::size_t i = 0; i < rowBytes; ++i) bytes[i] = static_cast<std::uint8_t>(sums[i] >> 8);
        }
        previous = picture;
        previousRow = pictureRow;
    }
}

}  // namespace

namespace {

// Draws a frame by a layout of its own shape; `region` is what a layout for another target
// would show of the picture, should this one not fit the target.
void drawFrame(const NativeFrame& frame, const PixelTarget& target, const PictureLayout& layout, PictureRegion region) {
    const bool inside = layout.left >= 0 && layout.top >= 0 && layout.width > 0 && layout.height > 0 &&
                        layout.left + layout.width <= target.width && layout.top + layout.height <= target.height;
    if (layout.smooth && inside && usableFrame(frame)) {
        drawSmoothPicture(frame, target, layout);
    } else if (layout.smooth) {
        // The smooth layout does not fit this target (it was worked out for another size), or
        // the frame is unusable: draw by whole factors, laid out for this target instead.
        drawWholePicture(frame, target, layoutPicture(target.width, target.height, PictureScaling::WholeFactors, region));
    } else {
        drawWholePicture(frame, target, layout);
    }
}

}  // namespace

void drawPicture(const NativeFrame& frame, const PixelTarget& target, const PictureLayout& layout) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
    const PictureRegion region = withinPicture(layout.region);
    if (region == wholePicture) {
        drawFrame(frame, target, layout, wholePicture);
        return;
    }
    if (frame.width != screenWidth || frame.height != screenHeight || !usableFrame(frame)) {
        // No close-up of another picture: the whole of it, fitted in.
        drawFrame(frame, target, layoutPicture(target.width, target.height), wholePicture);
        return;
    }
    // The region's pixels as a frame of their own, drawn by the same steps as a whole frame.
    NativeFrame closeUp{region.width, region.height, {}};
    closeUp.pixels.reserve(static_cast<std::size_t>(region.width) * static_cast<std::size_t>(region.height));
    for (int y = region.top; y < region.top + region.height; ++y) {
        const auto row = frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * frame.width + region.left;
        closeUp.pixels.insert(closeUp.pixels.end(), row, row + region.width);
    }
    drawFrame(closeUp, target, layout, {0, 0, region.width, region.height});
}

void drawPicture(const NativeFrame& frame, const PixelTarget& target) {
    drawPicture(frame, target, layoutPicture(target.width, target.height));
}

}  // namespace crossnumber
