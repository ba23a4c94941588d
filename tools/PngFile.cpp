/*
 * Writes and reads PNG files through libpng's simplified png_image interface. Pixels are 32-bit
 * values with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; where alpha is kept it
 * takes the top eight. Both writers check the size, unpack the pixels into bytes and end in
 * finishWrite, while the reader has libpng convert to RGBA and packs the bytes again.
 */
#include "PngFile.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace crossnumber::png {

namespace {

// Sides below 1 are refused before the casts, which would turn -1 into a huge number. The product
// is formed in size_t so that it does not overflow an int.
bool sizeMatches(int width, int height, std::size_t count) {
    return width > 0 && height > 0 && count == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// libpng expects the struct cleared and its version set before any call.
png_image imageHeader(int width, int height, png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

// The zeros ask for no conversion to 8 bits and for rows without gaps. The result is kept while
// libpng's state is freed, on success and failure alike.
bool finishWrite(png_image& image, const std::string& path, const void* buffer, const void* colourMap) {
    const int written = png_image_write_to_file(&image, path.c_str(), 0, buffer, 0, colourMap);
    png_image_free(&image);
    return written != 0;
}

}  // namespace

// Ignores the top byte of each value. Up to 16 colours give a palette picture, more give plain
// RGB.
bool writeOpaque(const std::string& path, int width, int height, const std::vector<std::uint32_t>& rgb) {
    if (!sizeMatches(width, height, rgb.size())) return false;
    // The colours in order of first use, while there are at most 16.
    std::vector<std::uint32_t> colours;
    for (const std::uint32_t value : rgb) {
        const std::uint32_t colour = value & 0xFFFFFFu;
        if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
        colours.push_back(colour);
        // A seventeenth colour rules the palette out, so the scan can stop; the unfinished list is
        // not used for the pixels.
        if (colours.size() > 16) break;
    }
    if (colours.size() <= 16) {
        png_image image = imageHeader(width, height, PNG_FORMAT_RGB_COLORMAP);
        image.colormap_entries = static_cast<png_uint_32>(colours.size());
        std::array<std::uint8_t, 16 * 3> map{};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            map[3 * i] = static_cast<std::uint8_t>(colours[i] >> 16);
            map[3 * i + 1] = static_cast<std::uint8_t>(colours[i] >> 8);
            map[3 * i + 2] = static_cast<std::uint8_t>(colours[i]);
        }
        std::vector<std::uint8_t> indices(rgb.size());
        for (std::size_t i = 0; i < rgb.size(); ++i) {
            const auto found = std::find(colours.begin(), colours.end(), rgb[i] & 0xFFFFFFu);
            // Always found, since the scan above ran to the end, so the index is below 16.
            indices[i] = static_cast<std::uint8_t>(found - colours.begin());
        }
        return finishWrite(image, path, indices.data(), map.data());
    }
    png_image image = imageHeader(width, height, PNG_FORMAT_RGB);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(rgb.size() * 3);
    for (const std::uint32_t value : rgb) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return finishWrite(image, path, bytes.data(), nullptr);
}

bool writeWithAlpha(const std::string& path, const Picture& picture) {
    if (!sizeMatches(picture.width, picture.height, picture.pixels.size())) return false;
    png_image image = imageHeader(picture.width, picture.height, PNG_FORMAT_RGBA);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(picture.pixels.size() * 4);
    for (const std::uint32_t value : picture.pixels) {
        bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
        // Alpha moves from the top to the end: 0x80FF4020 is written as FF 40 20 80.
        bytes.push_back(static_cast<std::uint8_t>(value >> 24));
    }
    return finishWrite(image, path, bytes.data(), nullptr);
}

std::optional<Picture> read(const std::string& path, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Shared by both reading steps: passes on libpng's message if the caller wants it, and frees
    // its state.
    const auto failed = [&]() -> std::optional<Picture> {
        if (error != nullptr) *error = image.message;
        png_image_free(&image);
        return std::nullopt;
    };
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return failed();
    // Replaces the format found in the file, and must come before the buffer is sized, because
    // PNG_IMAGE_SIZE depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) return failed();

    Picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* p = &bytes[4 * i];
        // Undoes the order used by writeWithAlpha. Alpha is widened to unsigned 32 bits first,
        // since shifting it as an int could reach the sign bit.
        picture.pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    png_image_free(&image);
    return picture;
}

}  // namespace crossnumber::png
