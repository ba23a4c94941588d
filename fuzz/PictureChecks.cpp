/*
 * Ends a fuzz run through require() at the first pixel that breaks a rule, for two stages of
 * output: the frame rendered from display memory, and the scaled picture drawn from such a frame
 * into a larger buffer. The frame check compares pixels with the display memory's palette indices
 * or text cells. The picture check first looks at the memory around the target, then maps each
 * target pixel back to the frame and demands either an exact match or a colour within a range. No
 * state is kept between calls, but the caller must fill the buffer with the `untouched` value
 * before drawing.
 */
#include "PictureChecks.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "FuzzChecks.h"

namespace crossnumber::fuzz {

namespace {

// Leaves out the top byte, so bits that a target needs set there do not disturb colour
// comparisons.
constexpr std::uint32_t colourBits = 0x00FFFFFF;

// Channel 0 is the lowest byte: 0x123456 gives 0x56, 0x34 and 0x12 for 0, 1 and 2.
int channel(std::uint32_t colour, int which) { return static_cast<int>((colour >> (8 * which)) & 0xFF); }

bool isPaletteColour(std::uint32_t colour) {
    return std::find(paletteRgb.begin(), paletteRgb.end(), colour) != paletteRgb.end();
}

// Whether each channel of the colour lies within that channel's range over the frame pixels
// of the rectangle (clamped to the frame).
bool withinNeighbours(std::uint32_t colour, const NativeFrame& frame, int left, int top, int right, int bottom) {
    // Callers may pass a rectangle that reaches past the frame's edge; in a frame 640 wide,
    // columns 638 to 640 become 638 to 639.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, frame.width - 1);
    bottom = std::min(bottom, frame.height - 1);
    // The ranges start inverted so that the first pixel sets both ends. If clamping leaves no
    // pixels, they stay inverted and every colour is refused.
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int value = channel(frame.pixel(x, y), c);
                low[static_cast<std::size_t>(c)] = std::min(low[static_cast<std::size_t>(c)], value);
                high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], value);
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        const int value = channel(colour, c);
        if (value < low[static_cast<std::size_t>(c)] || value > high[static_cast<std::size_t>(c)]) return false;
    }
    return true;
}

}  // namespace

void checkDrawnPicture(const NativeFrame& frame, const DrawnTarget& target, const PictureArea& area,
                       Smoothing smoothing, bool exactFrame) {
    // Rows are `pitch` apart, not `width`, so x may run on into the padding. The casts come before
    // the multiplication to keep it out of int.
    const auto at = [&](int x, int y) {
        return target.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(target.pitch) +
                             static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < target.height; ++y) {
        for (int x = target.width; x < target.pitch; ++x) {
            require(at(x, y) == target.untouched, "nothing is written into a row's padding");
        }
    }
    // The last row's padding was covered by the loop above, so this one starts after height ×
    // pitch pixels.
    const std::size_t end = static_cast<std::size_t>(target.height) * static_cast<std::size_t>(target.pitch);
    for (std::size_t i = end; i < target.pixels.size(); ++i) {
        require(target.pixels[i] == target.untouched, "nothing is written after the target's last row");
    }

    // The frame's own colour range, for frames whose layout is not known here.
    std::array<int, 3> low{0, 0, 0};  // black is always possible
    std::array<int, 3> high{0, 0, 0};
    // Only the maxima are gathered, once for the whole frame, because the lower bounds stay at 0.
    if (!exactFrame) {
        for (const std::uint32_t pixel : frame.pixels) {
            for (int c = 0; c < 3; ++c) {
                high[static_cast<std::size_t>(c)] = std::max(high[static_cast<std::size_t>(c)], channel(pixel, c));
            }
        }
    }

    for (int y = 0; y < target.height; ++y) {
        for (int x = 0; x < target.width; ++x) {
            const std::uint32_t pixel = at(x, y);
            require((pixel & target.setBits) == target.setBits, "every pixel has the set bits");
            const std::uint32_t colour = pixel & colourBits;
            // The area may start outside the target: with left = -3, target column 0 is picture
            // column 3.
            const int px = x - area.left;
            const int py = y - area.top;
            const bool inPicture = px >= 0 && px < area.width && py >= 0 && py < area.height;
            if (!inPicture) {
                require(colour == 0, "around the picture the target is black");
                continue;
            }
            if (!exactFrame) {
                for (int c = 0; c < 3; ++c) {
                    const int value = channel(colour, c);
                    require(value >= low[static_cast<std::size_t>(c)] && value <= high[static_cast<std::size_t>(c)],
                            "a picture pixel has a colour within the frame's");
                }
                continue;
            }
            // The frame pixel under the picture pixel's centre.
            const auto fx = static_cast<int>((2 * std::int64_t{px} + 1) * frame.width / (2 * std::int64_t{area.width}));
            // Doubling keeps the half-pixel centre in whole numbers: for 480 frame rows drawn 960
            // high, py = 3 gives 7 × 480 / 1920 = 1. Being inside the picture rules out a zero
            // divisor and keeps the result within the frame.
            const auto fy = static_cast<int>((2 * std::int64_t{py} + 1) * frame.height / (2 * std::int64_t{area.height}));
            if (!smoothing.horizontal && !smoothing.vertical) {
                require(colour == frame.pixel(fx, fy), "a whole-pixel picture shows the frame pixel under it");
                continue;
            }
            // A picture smaller than the frame averages the frame pixels each of its pixels covers.
            const int reachX = smoothing.horizontal ? 1 + frame.width / std::max(area.width, 1) : 0;
            // An enlarged picture reaches one row each way, as 400 / 600 is 0; 400 rows shrunk to
            // 150 reach 1 + 2 = 3. Without smoothing on this axis the reach is 0, so mixing rows
            // fails.
            const int reachY = smoothing.vertical ? 1 + frame.height / std::max(area.height, 1) : 0;
            require(withinNeighbours(colour, frame, fx - reachX, fy - reachY, fx + reachX, fy + reachY),
                    "a smoothed pixel is a blend of the frame colours around it");
        }
    }
}

void checkRenderedFrame(const DisplayMemory& memory, bool showCursor, const NativeFrame& frame) {
    const bool graphics = memory.mode == DisplayMode::GraphicsMode;
    require(frame.width == 640 && frame.height == (graphics ? 480 : 400), "the frame is 640 x 480 or 640 x 400");
    // Both size checks come before the loops, which take their bounds from the frame's width and
    // height.
    require(frame.pixels.size() == static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height),
            "the frame holds width x height pixels");
    if (graphics) {
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                require(frame.pixel(x, y) == paletteRgb[memory.pixel(x, y) & 0x0F],
                        "a graphics pixel shows its palette colour");
            }
        }
        return;
    }
    // Cursor rows and columns count from 1. A hidden or off-screen cursor leaves every cell under
    // the ordinary two-colour rule.
    const bool cursorShown = showCursor && memory.cursorVisible && memory.cursorRow >= 1 &&
                             memory.cursorRow <= textModeRows && memory.cursorColumn >= 1 &&
                             memory.cursorColumn <= textColumns;
    for (int row = 1; row <= textModeRows; ++row) {
        for (int column = 1; column <= textColumns; ++column) {
            const TextCell& cell = memory.cell(row, column);
            const std::uint32_t foreground = paletteRgb[cell.foreground & 0x0F];
            const std::uint32_t background = paletteRgb[cell.background & 0x0F];
            const bool cursorHere = cursorShown && row == memory.cursorRow && column == memory.cursorColumn;
            for (int line = 0; line < cellHeight; ++line) {
                for (int x = 0; x < cellWidth; ++x) {
                    // With cells 8 wide and 16 high, row 2, column 3 starts at pixel (16, 16).
                    const std::uint32_t pixel = frame.pixel((column - 1) * cellWidth + x, (row - 1) * cellHeight + line);
                    require(isPaletteColour(pixel), "a text pixel has a palette colour");
                    // The cursor fills the cell's last two pixel lines, so the background colour
                    // is refused there unless it equals the foreground.
                    if (cursorHere && line >= cellHeight - 2) {
                        require(pixel == foreground, "the cursor underlines its cell in the cell's foreground");
                    } else {
                        // Either colour passes anywhere else in the cell; the character's shape is
                        // not compared.
                        require(pixel == foreground || pixel == background,
                                "a text cell shows only its foreground and background");
                    }
                }
            }
        }
    }
}

}  // namespace crossnumber::fuzz
