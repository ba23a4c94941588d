#pragma once

// PNG files through libpng, for the tools and the tests: pictures of the 16-colour display,
// the icons with their transparency, and reading either back.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crossnumber::png {

// A picture in memory: 0xAARRGGBB values row by row (alpha 0xFF is opaque).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t pixel(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Writes an opaque picture from 0x00RRGGBB values (the alpha byte is ignored). A picture of
// at most 16 colours is written as a 4-bit palette image, anything else as 8-bit RGB.
// False when the size does not match the pixels or the file cannot be written.
bool writeOpaque(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb);

// Writes the picture as 8-bit RGBA, alpha as given.
bool writeWithAlpha(const std::string& path, const Picture& picture);

// Reads any PNG file as 8-bit RGBA. Nothing when it cannot be read; the reason goes to
// `error` when given.
std::optional<Picture> read(const std::string& path, std::string* error = nullptr);

}  // namespace crossnumber::png
