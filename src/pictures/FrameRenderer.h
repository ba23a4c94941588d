#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/DisplayMemory.h"
#include "machine/Palette.h"

namespace crossnumber {

// A picture of the display memory at its native size, as the hosts and the PNG writer take it.
struct NativeFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row by row

    [[nodiscard]] std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

inline constexpr int textModeFrameWidth = textColumns * cellWidth;   // 640
inline constexpr int textModeFrameHeight = textModeRows * cellHeight;  // 400

// The palette as 0x00RRGGBB values.
inline constexpr std::array<std::uint32_t, 16> paletteRgb = [] {
    std::array<std::uint32_t, 16> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<std::uint32_t>(palette[i].red) << 16 | static_cast<std::uint32_t>(palette[i].green) << 8 |
                    static_cast<std::uint32_t>(palette[i].blue);
    }
    return values;
}();

static_assert(paletteRgb[9] == 0x5555FF && paletteRgb[6] == 0xAA5500 && paletteRgb[15] == 0xFFFFFF);

// Renders the display memory into `frame`, reusing its buffer.
// GraphicsMode: 640 x 480 from the pixel plane. TextMode: 640 x 400, the 80 x 25 cells as 8 x 16
// glyphs of the embedded font in their foreground and background colours; when showCursor is set
// and the memory's cursor is visible, the cursor cell's two bottom pixel lines are drawn in that
// cell's foreground colour (the underline cursor). Palette indices are taken modulo 16.
void renderNativeFrame(const DisplayMemory& memory, bool showCursor, NativeFrame& frame);

// A host's picture of the display memory, rendered again only when the memory changed or the
// closing screen's cursor blinked. Only text mode shows the cursor.
struct CachedFrame {
    NativeFrame frame;
    std::optional<std::uint64_t> revision;  // the memory revision in frame
    bool showsCursor = false;

    // True when the frame was rendered anew.
    bool update(const DisplayMemory& memory, bool showCursor) {
        showCursor = showCursor && memory.cursorVisible && memory.mode == DisplayMode::TextMode;
        if (revision == memory.revision && showsCursor == showCursor) return false;
        renderNativeFrame(memory, showCursor, frame);
        revision = memory.revision;
        showsCursor = showCursor;
        return true;
    }
};

}  // namespace crossnumber
