#include "display/sdl/PictureScaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

std::uint32_t blend(std::uint32_t a, std::uint32_t b, int weight) {
    const std::uint32_t w = static_cast<std::uint32_t>(weight);
    const std::uint32_t v = 256 - w;
    const std::uint32_t redBlue = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    const std::uint32_t green = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return redBlue | green;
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
        if (firstColumn == 0 && endColumn == frame.width * columnScale) {
            std::uint32_t* p = picture;
            for (int column = 0; column < frame.width; ++column) {
                const std::uint32_t colour =
                    (blended ? blend(a[column], b[column], source.weight) : a[column]) | target.setBits;
                for (int k = 0; k < columnScale; ++k) *p++ = colour;
            }
        } else {
            for (int x = firstColumn; x < endColumn; ++x) {
                const int column = std::min(x / columnScale, frame.width - 1);
                const std::uint32_t colour = blended ? blend(a[column], b[column], source.weight) : a[column];
                picture[x] = colour | target.setBits;
            }
        }
        previous = source;
        previousRow = out;
    }
}

}  // namespace crossnumber
