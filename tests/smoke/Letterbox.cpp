/*
 * Compares a captured window pixel by pixel with what a scaled, centred picture should look like
 * there, and describes the mismatch in text, an empty string meaning a match. Both letterbox
 * checks derive the candidate placements from the capture's size, try them in turn and stop at the
 * first that matches; when none does, they return the report of the first candidate. One check
 * measures against a captured picture, the other against black bars and sample cells of the
 * closing screen. Nothing is kept between calls.
 */
#include "Letterbox.h"

#include <algorithm>
#include <sstream>

#include "SmokeCommon.h"

namespace crossnumber::smoke {

namespace {

constexpr int pictureWidth = 640;
constexpr int pictureHeight = 480;
constexpr int maximumScale = 8;

// Rounds towards negative infinity, where C++ division rounds towards zero. The window pixel just
// left of the picture at scale 2 gives floorDivide(-1, 2) = 0 - 1 = -1, which is outside; plain
// division would give 0 and take it for picture column 0.
int floorDivide(int a, int b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

// Text mode's 25 rows of 16 lines fill the picture's 480: a text row is 19.2 picture rows.
int textRowTop(const Placement& placement, int row) { return placement.top + 96 * (row - 1) * placement.scale / 5; }

// Row and column count from 1, which textRowTop and cellInside rely on when they subtract 1.
struct PlainCell {
    int row;
    int column;
    Colour colour;
};

// Cells of the closing screen that hold a blank, so show their background whole.
const std::vector<PlainCell> plainCells{
    {4, 21, red}, {11, 21, red},   {4, 23, red},  {8, 24, red},  {8, 59, red},   {11, 60, red},  {7, 62, red},
    {5, 25, blue}, {5, 36, blue},  {6, 25, blue}, {14, 17, blue}, {14, 28, blue}, {17, 13, blue}, {18, 55, blue},
    {25, 1, black}, {25, 40, black}, {25, 80, black},
};

// Cells of the shade "▓", green on red.
const std::vector<std::pair<int, int>> shadeCells{{1, 1}, {1, 80}, {12, 1}, {13, 80}, {24, 80}, {20, 40}};

}  // namespace

std::ostream& operator<<(std::ostream& out, const Placement& placement) {
    return out << "scale " << placement.scale << " at (" << placement.left << ", " << placement.top << ")";
}

std::vector<Placement> centredPlacements(const Size& window) {
    // The smaller quotient decides, so that both axes fit. A window of 1300 x 1000 gives min(2, 2)
    // = 2; one of 600 x 400 gives 0, which the clamp raises to 1.
    const int scale =
        std::clamp(std::min(window.width / pictureWidth, window.height / pictureHeight), 1, maximumScale);
    // Negative when the window is smaller than the picture: a width of 600 leaves -40, hence a
    // left edge of -20 with both sides cut alike.
    const int spareX = window.width - pictureWidth * scale;
    const int spareY = window.height - pictureHeight * scale;
    std::vector<Placement> placements;
    // An even spare gives the same value twice, an odd one two neighbours: 21 gives 10 and 11, -21
    // gives -11 and -10.
    for (const int left : {floorDivide(spareX, 2), floorDivide(spareX + 1, 2)}) {
        for (const int top : {floorDivide(spareY, 2), floorDivide(spareY + 1, 2)}) {
            const Placement placement{scale, left, top};
            // Without this test an even spare would have the same placement compared again. At
            // most four remain, when both axes are odd.
            if (std::find(placements.begin(), placements.end(), placement) == placements.end()) {
                placements.push_back(placement);
            }
        }
    }
    return placements;
}

// At scale 3 with left 5, picture column 10 covers window columns 35 to 37, and this gives 5 + 30
// + 1 = 36.
int windowX(const Placement& placement, int x) { return placement.left + x * placement.scale + placement.scale / 2; }
int windowY(const Placement& placement, int y) { return placement.top + y * placement.scale + placement.scale / 2; }

std::string scaledDifference(const Picture& window, const Picture& picture, const Placement& placement) {
    int differences = 0;
    std::ostringstream first;
    // The loops run in window coordinates from the capture's own corner, which is how at() is
    // addressed.
    for (int y = window.top; y < window.top + window.height; ++y) {
        const int pictureY = floorDivide(y - placement.top, placement.scale);
        for (int x = window.left; x < window.left + window.width; ++x) {
            const int pictureX = floorDivide(x - placement.left, placement.scale);
            const bool inside = pictureX >= 0 && pictureX < pictureWidth && pictureY >= 0 && pictureY < pictureHeight;
            const Colour expected = inside ? picture.at(pictureX, pictureY) : black;
            const Colour shown = window.at(x, y);
            if (shown == expected) continue;
            // The count goes up for every mismatch, but the text is written for the first alone.
            if (differences++ == 0) {
                first << "first at window (" << x << ", " << y << "): " << shown << " instead of " << expected;
                if (inside) first << " of picture (" << pictureX << ", " << pictureY << ")";
                else first << " of the bars";
            }
        }
    }
    if (differences == 0) return {};
    std::ostringstream out;
    out << differences << " pixels differ at " << placement << "; " << first.str();
    return out.str();
}

std::string letterboxDifference(const Picture& window, const Picture& picture) {
    std::string firstDifference;
    // The placements follow from the capture's size, so the capture must cover the whole window
    // for the comparison to mean anything.
    for (const Placement& placement : centredPlacements({window.width, window.height})) {
        std::string difference = scaledDifference(window, picture, placement);
        if (difference.empty()) return {};
        if (firstDifference.empty()) firstDifference = std::move(difference);
    }
    return firstDifference;
}

std::string closingScreenDifference(const Picture& window, const Placement& placement) {
    std::ostringstream out;
    const int right = placement.left + pictureWidth * placement.scale;
    const int bottom = placement.top + pictureHeight * placement.scale;
    int barDifferences = 0;
    for (int y = window.top; y < window.top + window.height; ++y) {
        for (int x = window.left; x < window.left + window.width; ++x) {
            const bool inside = x >= placement.left && x < right && y >= placement.top && y < bottom;
            // The count comes last in the condition, so it rises only for bar pixels that are not
            // black.
            if (!inside && window.at(x, y) != black && barDifferences++ == 0) {
                out << "bar pixel (" << x << ", " << y << ") is " << window.at(x, y) << "; ";
            }
        }
    }
    if (barDifferences > 0) out << barDifferences << " bar pixels not black; ";
    // A cell's inside, leaving out two window rows at its top and bottom, where the stretch may
    // blend it with the cells above and below.
    const auto cellInside = [&](int row, int column) {
        // At scale 1 with top 0, row 4 starts at 96 * 3 / 5 = 57 and row 5 at 76, so the inside
        // runs from 59 up to, not including, 74.
        const int top = textRowTop(placement, row) + 2;
        const int end = textRowTop(placement, row + 1) - 2;
        return Rect{placement.left + 8 * (column - 1) * placement.scale, top, 8 * placement.scale, end - top};
    };
    const auto within = [&](const Rect& r) {
        return r.x >= window.left && r.y >= window.top && r.x + r.width <= window.left + window.width &&
               r.y + r.height <= window.top + window.height;
    };
    for (const PlainCell& plain : plainCells) {
        const Rect r = cellInside(plain.row, plain.column);
        // A cell that the capture does not wholly cover counts as a difference, and its pixels are
        // not read.
        if (!within(r)) {
            out << "cell (" << plain.row << ", " << plain.column << ") lies outside the window; ";
            continue;
        }
        int off = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) off += window.at(x, y) == plain.colour ? 0 : 1;
        }
        if (off > 0) {
            out << "cell (" << plain.row << ", " << plain.column << "): " << off << " pixels not " << plain.colour
                << ", e.g. " << window.at(r.x + r.width / 2, r.y + r.height / 2) << "; ";
        }
    }
    for (const auto& [row, column] : shadeCells) {
        const Rect r = cellInside(row, column);
        if (!within(r)) {
            out << "cell (" << row << ", " << column << ") lies outside the window; ";
            continue;
        }
        int reds = 0;
        int greens = 0;
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                reds += reddish(window.at(x, y)) ? 1 : 0;
                greens += greenish(window.at(x, y)) ? 1 : 0;
            }
        }
        const int pixels = r.width * r.height;
        // A tenth of each colour is enough, since stretching may blend pixels into neither. At
        // scale 1, cell (1, 1) has 8 x 15 = 120 pixels and needs 12 red and 12 green.
        if (reds < pixels / 10 || greens < pixels / 10) {
            out << "shade cell (" << row << ", " << column << "): " << reds << " red and " << greens << " green of "
                << pixels << " pixels; ";
        }
    }
    if (out.str().empty()) return {};
    std::ostringstream difference;
    difference << "at " << placement << ": " << out.str();
    return difference.str();
}

std::string closingScreenLetterboxDifference(const Picture& window) {
    std::string firstDifference;
    for (const Placement& placement : centredPlacements({window.width, window.height})) {
        std::string difference = closingScreenDifference(window, placement);
        if (difference.empty()) return {};
        if (firstDifference.empty()) firstDifference = std::move(difference);
    }
    return firstDifference;
}

}  // namespace crossnumber::smoke
