/*
 * Turns the display memory into 0x00RRGGBB pixels in a frame the caller owns. The entry point at
 * the end picks the frame's size from the display mode and sizes the buffer first, because both
 * renderers write into it through raw pointers. One renderer looks up each byte of the pixel plane
 * in the palette, the other paints character cells and then, if asked, the cursor over them. No
 * state is kept between calls.
 */
#include "pictures/FrameRenderer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/Font8x16.h"

namespace crossnumber {

namespace {

void renderGraphics(const DisplayMemory& memory, NativeFrame& frame) {
    const std::uint8_t* source = memory.pixels.data();
    std::uint32_t* target = frame.pixels.data();
    // The smaller of the two sizes bounds both loops, so a short plane is not read past its end.
    const std::size_t count = std::min(frame.pixels.size(), memory.pixels.size());
    // Four pixels a step, their indices read as one word (the first in its lowest byte): the
    // browser page's first frame is rendered by code the browser has not optimised yet, where
    // each step of a loop costs more than its lookups.
    static_assert(std::endian::native == std::endian::little);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        std::uint32_t indices = 0;
        std::memcpy(&indices, source + i, sizeof indices);
        // Bytes 1, 2, 3, 4 read as 0x04030201; shifting by 16 and masking gives 3, the third
        // pixel's index.
        target[i] = paletteRgb[indices & 0x0F];
        target[i + 1] = paletteRgb[indices >> 8 & 0x0F];
        target[i + 2] = paletteRgb[indices >> 16 & 0x0F];
        target[i + 3] = paletteRgb[indices >> 24 & 0x0F];
    }
    for (; i < count; ++i) target[i] = paletteRgb[source[i] & 0x0F];
    // Pixels the plane did not cover would otherwise keep the previous picture, since the buffer
    // is reused.
    std::fill(frame.pixels.begin() + static_cast<std::ptrdiff_t>(count), frame.pixels.end(), paletteRgb[0]);
}

void renderText(const DisplayMemory& memory, bool showCursor, NativeFrame& frame) {
    const auto width = static_cast<std::size_t>(textModeFrameWidth);
    for (int row = 0; row < textModeRows; ++row) {
        for (int column = 0; column < textColumns; ++column) {
            const TextCell& cell = memory.cells[static_cast<std::size_t>(row * textColumns + column)];
            const std::uint32_t foreground = paletteRgb[cell.foreground & 0x0F];
            const std::uint32_t background = paletteRgb[cell.background & 0x0F];
            const std::uint32_t difference = foreground ^ background;
            const Glyph& glyph = font8x16[cell.character];
            // Top left pixel of the cell: row 1, column 2 starts at 1 * 16 * 640 + 2 * 8 = 10256.
            std::uint32_t* target = frame.pixels.data() + static_cast<std::size_t>(row * cellHeight) * width +
                                    static_cast<std::size_t>(column * cellWidth);
            for (int line = 0; line < cellHeight; ++line, target += width) {
                // One byte holds one glyph line, its highest bit the leftmost pixel.
                const unsigned bits = glyph[static_cast<std::size_t>(line)];
                for (int x = 0; x < cellWidth; ++x) {
                    // A mask of all ones where the glyph's pixel is set, else zero: the background
                    // exclusive-or the masked difference is the foreground there, the background elsewhere.
                    const std::uint32_t set = 0u - ((bits >> (7 - x)) & 1u);
                    target[x] = background ^ (difference & set);
                }
            }
        }
    }

    if (!showCursor || !memory.cursorVisible) return;
    // The cursor counts from 1, unlike the loops above; a position off the grid would write
    // outside the buffer.
    if (memory.cursorRow < 1 || memory.cursorRow > textModeRows || memory.cursorColumn < 1 ||
        memory.cursorColumn > textColumns)
        return;
    const std::uint32_t colour = paletteRgb[memory.cell(memory.cursorRow, memory.cursorColumn).foreground & 0x0F];
    for (int line = cellHeight - 2; line < cellHeight; ++line) {
        std::uint32_t* target = frame.pixels.data() +
                                static_cast<std::size_t>((memory.cursorRow - 1) * cellHeight + line) * width +
                                static_cast<std::size_t>((memory.cursorColumn - 1) * cellWidth);
        for (int x = 0; x < cellWidth; ++x) target[x] = colour;
    }
}

}  // namespace

void renderNativeFrame(const DisplayMemory& memory, bool showCursor, NativeFrame& frame) {
    const bool graphics = memory.mode == DisplayMode::GraphicsMode;
    frame.width = graphics ? screenWidth : textModeFrameWidth;
    frame.height = graphics ? screenHeight : textModeFrameHeight;
    // Resizing does not clear old pixels, so each renderer has to write the whole frame.
    frame.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    if (graphics) {
        renderGraphics(memory, frame);
    } else {
        renderText(memory, showCursor, frame);
    }
}

}  // namespace crossnumber
