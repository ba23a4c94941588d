// Renders the program's icons from the block T of the title screen's logo:
//     render_icons <icon folder> <window icon header> <application id> <size>...
// The letter is drawn by the game's own strokes on the headless host and read back as a grid of
// 24 x 24 units. The icon stands on a 32-unit square: the title screen's white-blue-white frame
// with cut corners around a black field, the red letter in the middle 24 units. Written:
//     <icon folder>/hicolor/<N>x<N>/apps/<id>.png for each size given,
//     <icon folder>/hicolor/scalable/apps/<id>.svg (the same shapes as vectors),
//     <icon folder>/maskable-<N>.png (full bleed, the letter inside the central 80 % circle),
//     <window icon header>, the 64-pixel icon as 0xAARRGGBB values for the window.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "PngFile.h"
#include "pictures/FrameRenderer.h"
#include "machine/ScreenServices.h"
#include "machine/StrokeInterpreter.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/LogoLetters.h"

namespace {

using crossnumber::paletteRgb;
using crossnumber::png::Picture;

constexpr std::array<int, 2> maskableSizes{192, 512};
constexpr int windowIconSize = 64;

constexpr int letterUnits = 24;
constexpr int iconUnits = 32;
constexpr double letterOffset = (iconUnits - letterUnits) / 2.0;

constexpr int black = 0;
constexpr int blue = 1;
constexpr int red = 4;
constexpr int white = 15;

// The block T as drawn on the title screen, one flag per unit square, row by row from the top.
using LetterGrid = std::array<std::array<bool, letterUnits>, letterUnits>;

LetterGrid drawLetter() {
    // 16 pixels a unit: the letter's outline lies on unit edges, so the middle of each unit
    // square tells whether it is part of the letter.
    constexpr int pixelsPerUnit = 16;
    constexpr int left = 100;
    constexpr int bottom = 440;
    crossnumber::HeadlessHost host;
    crossnumber::ScreenServices screen{host};
    screen.setDisplayMode(crossnumber::DisplayMode::GraphicsMode);
    screen.plotPoint(crossnumber::Point{left, bottom}, black);
    crossnumber::drawStrokes(screen, "s" + std::to_string(pixelsPerUnit * 4));
    crossnumber::drawFirstLetter(screen);

    LetterGrid grid{};
    const int top = bottom - letterUnits * pixelsPerUnit;
    for (int row = 0; row < letterUnits; ++row) {
        for (int column = 0; column < letterUnits; ++column) {
            const int x = left + column * pixelsPerUnit + pixelsPerUnit / 2;
            const int y = top + row * pixelsPerUnit + pixelsPerUnit / 2;
            grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = screen.memory().pixel(x, y) == red;
        }
    }
    return grid;
}

// A square of `side` units at `inset` from each edge of the icon with its corners cut along
// 45 degrees, as the title screen's frame; `cut` is the length each corner takes off an edge.
struct CutSquare {
    double inset;
    double cut;

    [[nodiscard]] bool contains(double x, double y) const {
        const double low = inset;
        const double high = iconUnits - inset;
        if (x < low || x > high || y < low || y > high) return false;
        return (x - low) + (y - low) >= cut && (high - x) + (y - low) >= cut && (x - low) + (high - y) >= cut &&
               (high - x) + (high - y) >= cut;
    }
    // The corners, clockwise from the top-left edge, in units.
    [[nodiscard]] std::array<std::array<double, 2>, 8> corners() const {
        const double low = inset;
        const double high = iconUnits - inset;
        return {{{low + cut, low}, {high - cut, low}, {high, low + cut}, {high, high - cut},
                 {high - cut, high}, {low + cut, high}, {low, high - cut}, {low, low + cut}}};
    }
};

// The frame from outside in: white line, blue band, white line, then the black field. Each
// next square keeps the 45-degree cut lines parallel to the outer one.
CutSquare insetBy(double inset) {
    constexpr double outerCut = 2.5;
    return {inset, outerCut - inset * (2.0 - std::sqrt(2.0))};
}
const std::array<std::pair<CutSquare, int>, 4> frameLayers{{
    {insetBy(0.0), white},
    {insetBy(0.5), blue},
    {insetBy(2.25), white},
    {insetBy(2.75), black},
}};

// Edges of the art moved to the nearest whole pixel, so that every straight edge stays sharp at
// each size; zero means no rounding (the vector picture).
struct EdgeRounding {
    double pixelsPerUnit = 0;

    [[nodiscard]] double operator()(double units) const {
        return pixelsPerUnit > 0 ? std::round(units * pixelsPerUnit) / pixelsPerUnit : units;
    }
};

// The palette colour at a point of the icon in units, or -1 outside it.
struct IconArt {
    LetterGrid letter;
    bool fullBleed = false;  // maskable: black to the edges, the letter smaller
    double letterSize = letterUnits;

    // The letter's row or column at a coordinate, with its unit edges rounded; -1 off the letter.
    [[nodiscard]] int letterCell(double units, const EdgeRounding& round) const {
        const double origin = (iconUnits - letterSize) / 2.0;
        const double unit = letterSize / letterUnits;
        for (int cell = 0; cell < letterUnits; ++cell) {
            if (units >= round(origin + cell * unit) && units < round(origin + (cell + 1) * unit)) return cell;
        }
        return -1;
    }

    [[nodiscard]] int colourAt(double x, double y, const EdgeRounding& round = {}) const {
        const int column = letterCell(x, round);
        const int row = column < 0 ? -1 : letterCell(y, round);
        if (row >= 0 && letter[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]) return red;
        if (fullBleed) return black;
        int colour = -1;
        for (const auto& [square, layerColour] : frameLayers) {
            if (insetBy(round(square.inset)).contains(x, y)) colour = layerColour;
        }
        return colour;
    }
};

// Renders the art at `size` pixels by averaging a grid of samples in each pixel.
Picture render(const IconArt& art, int size) {
    const int samples = std::clamp(256 / size, 2, 16);
    Picture picture{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size)};
    const double unitsPerSample = static_cast<double>(iconUnits) / (size * samples);
    const EdgeRounding round{static_cast<double>(size) / iconUnits};
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            std::array<int, 3> sum{};
            int opaque = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const int colour = art.colourAt((px * samples + sx + 0.5) * unitsPerSample,
                                                    (py * samples + sy + 0.5) * unitsPerSample, round);
                    if (colour < 0) continue;
                    const std::uint32_t rgb = paletteRgb[static_cast<std::size_t>(colour)];
                    sum[0] += static_cast<int>(rgb >> 16 & 0xFF);
                    sum[1] += static_cast<int>(rgb >> 8 & 0xFF);
                    sum[2] += static_cast<int>(rgb & 0xFF);
                    ++opaque;
                }
            }
            std::uint32_t value = 0;
            if (opaque > 0) {
                const auto average = [&](int total) { return static_cast<std::uint32_t>((total + opaque / 2) / opaque); };
                const auto alpha = static_cast<std::uint32_t>((opaque * 255 + samples * samples / 2) / (samples * samples));
                value = alpha << 24 | average(sum[0]) << 16 | average(sum[1]) << 8 | average(sum[2]);
            }
            picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = value;
        }
    }
    return picture;
}

std::string hexColour(int colour) {
    std::ostringstream out;
    out << '#' << std::hex;
    out.width(6);
    out.fill('0');
    out << paletteRgb[static_cast<std::size_t>(colour)];
    return out.str();
}

// The same shapes as vectors: the frame's cut squares, then the letter's unit squares merged
// into rectangles.
std::string svg(const IconArt& art) {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 " << iconUnits << ' '
        << iconUnits << "\">\n";
    for (const auto& [square, colour] : frameLayers) {
        out << "  <polygon fill=\"" << hexColour(colour) << "\" points=\"";
        const char* separator = "";
        for (const auto& [x, y] : square.corners()) {
            out << separator << x << ',' << y;
            separator = " ";
        }
        out << "\"/>\n";
    }
    out << "  <g fill=\"" << hexColour(red) << "\" shape-rendering=\"crispEdges\">\n";
    LetterGrid covered{};
    const auto open = [&](int row, int column) {
        const auto r = static_cast<std::size_t>(row);
        const auto c = static_cast<std::size_t>(column);
        return art.letter[r][c] && !covered[r][c];
    };
    for (int row = 0; row < letterUnits; ++row) {
        for (int column = 0; column < letterUnits; ++column) {
            if (!open(row, column)) continue;
            int right = column;
            while (right < letterUnits && open(row, right)) ++right;
            int bottom = row + 1;
            while (bottom < letterUnits) {
                bool whole = true;
                for (int c = column; c < right; ++c) whole = whole && open(bottom, c);
                if (!whole) break;
                ++bottom;
            }
            for (int r = row; r < bottom; ++r) {
                for (int c = column; c < right; ++c) covered[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = true;
            }
            out << "    <rect x=\"" << letterOffset + column << "\" y=\"" << letterOffset + row << "\" width=\""
                << right - column << "\" height=\"" << bottom - row << "\"/>\n";
        }
    }
    out << "  </g>\n</svg>\n";
    return out.str();
}

std::string windowIconHeader(const Picture& picture) {
    std::ostringstream out;
    out << "// Written by tools/render_icons: the window icon, 0xAARRGGBB row by row.\n"
        << "#pragma once\n\n#include <array>\n#include <cstdint>\n\n"
        << "namespace crossnumber {\n\n"
        << "inline constexpr int windowIconSize = " << picture.width << ";\n"
        << "inline constexpr std::array<std::uint32_t, " << picture.pixels.size() << "> windowIconPixels{\n";
    out << std::hex;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        out << (i % 8 == 0 ? "    " : " ") << "0x";
        out.width(8);
        out.fill('0');
        out << picture.pixels[i] << ',' << (i % 8 == 7 ? "\n" : "");
    }
    out << "};\n\n}  // namespace crossnumber\n";
    return out.str();
}

bool writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file.flush());
}

// Writes a file by `write`, making its folder first; says so when that fails.
template <typename Write>
bool writeFile(const std::filesystem::path& path, Write write) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error || !write(path)) {
        std::cerr << "render_icons: could not write " << path.string() << '\n';
        return false;
    }
    return true;
}

bool writeIcon(const std::filesystem::path& path, const Picture& picture) {
    return writeFile(path, [&](const std::filesystem::path& to) { return crossnumber::png::writeWithAlpha(to.string(), picture); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: render_icons <icon folder> <window icon header> <application id> <size>...\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path header = argv[2];
    const std::string appId = argv[3];
    std::vector<int> sizes;
    for (int i = 4; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::cerr << "render_icons: no icon size: " << argv[i] << '\n';
            return 2;
        }
        sizes.push_back(size);
    }

    const IconArt icon{drawLetter()};
    // The maskable icon keeps the letter's corners inside the central circle of 80 % of the
    // width: a square of half the width reaches 0.35 of it from the middle.
    const IconArt maskable{icon.letter, true, iconUnits / 2.0};

    bool written = true;
    const std::filesystem::path hicolor = folder / "hicolor";
    for (const int size : sizes) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        written = writeIcon(hicolor / sizeName / "apps" / (appId + ".png"), render(icon, size)) && written;
    }
    for (const int size : maskableSizes) {
        written = writeIcon(folder / ("maskable-" + std::to_string(size) + ".png"), render(maskable, size)) && written;
    }
    const auto text = [](const std::string& content) {
        return [&content](const std::filesystem::path& to) { return writeText(to, content); };
    };
    const std::string scalable = svg(icon);
    written = writeFile(hicolor / "scalable" / "apps" / (appId + ".svg"), text(scalable)) && written;
    const std::string windowIcon = windowIconHeader(render(icon, windowIconSize));
    written = writeFile(header, text(windowIcon)) && written;
    return written ? 0 : 1;
}
