#include "display/sdl/PictureScaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/DisplayMemory.h"
#include "display/sdl/WindowOptions.h"

namespace crossnumber {

namespace {

// Where one picture row takes its colour from: a blend of two frame rows, weight 0 to 256 of
// the second.
struct RowSource {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// Sharp bilinear for a picture of `pictureRows` rows from a frame of `frameRows`: the frame is
// thought pre-scaled by the smallest whole factor that reaches the picture's height, then
// sampled linearly, so only the one picture row that straddles two frame rows is blended.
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

void fillSpan(std::uint32_t* row, int from, int to, std::uint32_t colour) {
    if (to > from) std::fill(row + from, row + to, colour);
}

}  // namespace

PictureLayout layoutPicture(int targetWidth, int targetHeight) {
    PictureLayout layout;
    layout.scale = std::clamp(std::min(targetWidth / screenWidth, targetHeight / screenHeight), 1, maximumWindowScale);
    layout.width = screenWidth * layout.scale;
    layout.height = screenHeight * layout.scale;
    layout.left = (targetWidth - layout.width) / 2;
    layout.top = (targetHeight - layout.height) / 2;
    return layout;
}

int fittingScale(int usableWidth, int usableHeight) {
    return std::clamp(std::min(usableWidth / screenWidth, usableHeight / screenHeight), minimumWindowScale,
                      maximumWindowScale);
}

void drawPicture(const NativeFrame& frame, const PixelTarget& target) {
    if (target.pixels == nullptr || target.width <= 0 || target.height <= 0) return;
    const PictureLayout layout = layoutPicture(target.width, target.height);
    const std::uint32_t black = target.setBits;
    const bool usable = frame.width > 0 && frame.height > 0 &&
                        frame.pixels.size() >= static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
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

}  // namespace crossnumber
