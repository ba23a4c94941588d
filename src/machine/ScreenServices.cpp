/*
 * Keeps a display in memory, writes text and graphics into it, and hands it to the host to be
 * shown. Text goes from writeText through putCharacter, which calls lineEnd and in turn
 * scrollTextArea as rows fill up. Point, line and flood-fill calls check the mode and colours, map
 * coordinates with toScreen, write pixels cut to the viewport, then update the current point and
 * colour that later calls and the stroke interpreter continue from. Arguments are checked before
 * state changes, because fail() returns to its caller under SkipOnFailure. Changes to the picture
 * end in changed(), which raises the revision number in the display memory.
 */
#include "machine/ScreenServices.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "machine/Font8x16.h"

namespace crossnumber {

namespace {

constexpr PixelRect wholeScreen{0, 0, screenWidth - 1, screenHeight - 1};

// Edges are inclusive, so the size is right - left + 1. With an even size the pixel just past the
// middle is taken: 10 to 19 gives 10 + 10 / 2 = 15, and 10 to 20 gives 15 as well.
PixelPoint centreOf(const PixelRect& rect) {
    return {rect.left + (rect.right - rect.left + 1) / 2, rect.top + (rect.bottom - rect.top + 1) / 2};
}

// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode:
// on the magnitude, the floor and the fraction under it are exact (the fraction by Sterbenz's
// lemma, or as the number itself below 1), and so is the comparison with one half.
int roundHalfEven(double value) {
    const double magnitude = std::fabs(value);
    const double below = std::floor(magnitude);
    const double fraction = magnitude - below;
    auto whole = static_cast<int>(below);
    if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) ++whole;
    return value < 0 ? -whole : whole;
}

}  // namespace

// Only a reference to the host is kept, so the host must outlive this object.
ScreenServices::ScreenServices(Host& host) : host_(host) {}

// ---------------------------------------------------------------- failures

void ScreenServices::fail() {
    if (failurePolicy_ == FailurePolicy::SkipOnFailure) {
        host_.noteSkippedFailure();
        return;
    }
    showFailureReport();
}

void ScreenServices::showFailureReport() {
    // stdio rather than iostream: the page's build then carries no stream or locale code.
    std::fwrite(illegalFunctionCall.data(), 1, illegalFunctionCall.size(), stderr);
    std::fputc('\n', stderr);
    // The report is written on a new line in a readable colour, whatever the program had set.
    foreground_ = memory_.mode == DisplayMode::GraphicsMode ? 15 : 7;
    background_ = 0;
    // The last screen row lies outside the text area: a report begun there would have its
    // prompt scrolled in above its message, so it starts at the area's bottom row instead.
    if (textColumn_ != 1 || wrapPending_ || textRow_ > textAreaBottom()) lineEnd();
    writeTextLine(illegalFunctionCall);
    writeText("Hit any key to return to system");
    // Closing the window while the report shows still reports the failure.
    runUntilProgramEnd([&] {
        while (true) {
            host_.present(memory_);
            // An empty result does not count as a key: the screen is presented again and the wait
            // starts over.
            if (!host_.nextInput(KeyWait::untilInput).empty()) break;
        }
    });
    host_.endProgram(1);
}

void ScreenServices::setFailurePolicy(FailurePolicy policy) { failurePolicy_ = policy; }

// Reports the failure itself, so a caller that gets false just returns. Calling fail() again there
// would note a second skipped failure.
bool ScreenServices::inGraphicsMode() {
    if (memory_.mode == DisplayMode::GraphicsMode) return true;
    fail();
    return false;
}

// Like inGraphicsMode, it has already called fail() when it returns false.
bool ScreenServices::validColour(int colour) {
    if (colour >= 0 && colour <= 15) return true;
    fail();
    return false;
}

// ---------------------------------------------------------------- mode

void ScreenServices::setDisplayMode(DisplayMode mode) {
    memory_.mode = mode;
    std::fill(memory_.pixels.begin(), memory_.pixels.end(), std::uint8_t{0});
    std::fill(memory_.cells.begin(), memory_.cells.end(), TextCell{' ', 7, 0});
    // The qualified name is needed: inside the class, blankGraphicsText means the member that
    // takes a rectangle.
    memory_.graphicsText = crossnumber::blankGraphicsText();
    memory_.cursorRow = 1;
    memory_.cursorColumn = 1;
    memory_.cursorVisible = false;
    textRow_ = 1;
    textColumn_ = 1;
    wrapPending_ = false;
    foreground_ = mode == DisplayMode::GraphicsMode ? 15 : 7;
    background_ = 0;
    viewport_ = wholeScreen;
    worldWindow_.reset();
    currentPoint_ = {320, 240};
    // Must follow the assignment of foreground_, which depends on the new mode.
    currentColour_ = foreground_;
    resetStroke();
    changed();
}

// ---------------------------------------------------------------- text

int ScreenServices::lastRow() const {
    return memory_.mode == DisplayMode::GraphicsMode ? graphicsTextRows : textModeRows;
}

// The last row can be written after setTextPosition but is not part of the scrolling area. With 30
// rows, rows 1 to 29 scroll and row 30 stays as it is.
int ScreenServices::textAreaBottom() const { return lastRow() - 1; }

void ScreenServices::setTextPosition(int row, int column) {
    if (row < 1 || row > lastRow() || column < 1 || column > textColumns) {
        fail();
        return;
    }
    textRow_ = row;
    textColumn_ = column;
    // A wrap still owed by a character in the last column is dropped; otherwise the next character
    // would start a new line instead of landing at the position just set.
    wrapPending_ = false;
}

// No byte acts as a control code here or in putCharacter: code 10 puts down character 10 and does
// not end the line.
void ScreenServices::writeText(std::string_view cp437Text) {
    for (const char c : cp437Text) putCharacter(static_cast<std::uint8_t>(c));
}

void ScreenServices::writeTextLine(std::string_view cp437Text) {
    writeText(cp437Text);
    // A text that exactly fills the row leaves a wrap pending. lineEnd clears it while moving
    // down, so the position advances one row and no empty row appears.
    lineEnd();
}

void ScreenServices::writeBlanks(int count) {
    if (count <= 0) return;
    // Whole rows are dropped from the count: textColumns blanks write nothing, and textColumns + 3
    // write three.
    for (int i = 0; i < count % textColumns; ++i) putCharacter(' ');
}

// Affects characters written from now on and the default colour of plotPoint and drawLine. The
// current colour used by strokes stays as it was.
void ScreenServices::setForeground(int colour) {
    // Both modes have the 16 foreground colours.
    if (colour < 0 || colour > 15) {
        fail();
        return;
    }
    foreground_ = colour;
}

// Both values are range-checked in either mode, so a bad background fails in graphics mode too,
// although a good one is ignored there.
void ScreenServices::setColours(int foreground, int background) {
    // The graphics display has one text colour; a background has no meaning there.
    if (foreground < 0 || foreground > 15 || background < 0 || background > 15) {
        fail();
        return;
    }
    foreground_ = foreground;
    if (memory_.mode == DisplayMode::TextMode) background_ = background;
}

void ScreenServices::putCharacter(std::uint8_t code) {
    // The wrap is put off until another character arrives. A character in the last column of the
    // bottom row therefore does not scroll the screen by itself.
    if (wrapPending_) lineEnd();
    if (memory_.mode == DisplayMode::GraphicsMode) {
        const Glyph& glyph = font8x16[code];
        const int left = (textColumn_ - 1) * cellWidth;
        const int top = (textRow_ - 1) * cellHeight;
        const auto colour = static_cast<std::uint8_t>(foreground_);
        for (int y = 0; y < cellHeight; ++y) {
            std::uint8_t* row = &memory_.pixels[static_cast<std::size_t>((top + y) * screenWidth + left)];
            const unsigned bits = glyph[static_cast<std::size_t>(y)];
            // The highest bit is the leftmost pixel. Clear bits write colour 0, so a character
            // replaces what was in its cell instead of being laid over it.
            for (int x = 0; x < cellWidth; ++x) row[x] = (bits & (0x80U >> x)) != 0 ? colour : std::uint8_t{0};
        }
        recordGraphicsCharacter(code);
    } else {
        // Positions count from 1 and cells from 0. The background keeps its low three bits, so
        // background 9 is stored as 1.
        memory_.cells[static_cast<std::size_t>((textRow_ - 1) * textColumns + (textColumn_ - 1))] =
            TextCell{code, static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7)};
    }
    changed();
    if (textColumn_ == textColumns) {
        // The column stays at textColumns while the wrap is pending, so textColumn_ never leaves
        // the range 1 to textColumns.
        wrapPending_ = true;
    } else {
        ++textColumn_;
    }
}

void ScreenServices::lineEnd() {
    wrapPending_ = false;
    textColumn_ = 1;
    // The comparison also catches the last row, which lies below the text area: a line ended there
    // scrolls the area and continues on the area's bottom row.
    if (textRow_ >= textAreaBottom()) {
        scrollTextArea();
        textRow_ = textAreaBottom();
    } else {
        ++textRow_;
    }
}

// Moves the text area up one row over the full screen width. In graphics mode drawn pixels move
// along with the text, whatever the viewport is.
void ScreenServices::scrollTextArea() {
    const int rows = textAreaBottom();
    if (memory_.mode == DisplayMode::GraphicsMode) {
        const auto rowBytes = static_cast<std::ptrdiff_t>(screenWidth * cellHeight);
        const auto begin = memory_.pixels.begin();
        // The ranges overlap, but std::copy runs forward and the destination starts first, so each
        // row is read before it is overwritten. With 29 rows, rows 2 to 29 become 1 to 28 and row
        // 29 is cleared.
        std::copy(begin + rowBytes, begin + rows * rowBytes, begin);
        std::fill(begin + (rows - 1) * rowBytes, begin + rows * rowBytes, std::uint8_t{0});
        // The character record must scroll together with the pixels, or text read back would come
        // from the wrong row.
        scrollGraphicsText(rows);
    } else {
        const auto begin = memory_.cells.begin();
        std::copy(begin + textColumns, begin + rows * textColumns, begin);
        std::fill(begin + (rows - 1) * textColumns, begin + rows * textColumns,
                  TextCell{' ', static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7)});
    }
    changed();
}

// The graphics mode keeps beside its pixels the character written into each text cell, so that
// the screen's text can be read back as written.
void ScreenServices::recordGraphicsCharacter(std::uint8_t code) {
    memory_.graphicsText[static_cast<std::size_t>((textRow_ - 1) * textColumns + (textColumn_ - 1))] = code;
}

void ScreenServices::scrollGraphicsText(int rows) {
    const auto begin = memory_.graphicsText.begin();
    std::copy(begin + textColumns, begin + rows * textColumns, begin);
    std::fill(begin + (rows - 1) * textColumns, begin + rows * textColumns, blankCharacter);
}

// Forgets the characters of every text cell the cleared area touches, even partly: a cell
// that is partly painted over no longer shows its character whole.
void ScreenServices::blankGraphicsText(const PixelRect& cleared) {
    const int left = std::max(cleared.left, 0);
    const int right = std::min(cleared.right, screenWidth - 1);
    const int top = std::max(cleared.top, 0);
    const int bottom = std::min(cleared.bottom, screenHeight - 1);
    // A rectangle wholly off the screen touches no cell. Without this return its clamped edges
    // would be out of order and could form a reversed range below.
    if (left > right || top > bottom) return;
    for (int row = top / cellHeight; row <= bottom / cellHeight; ++row) {
        const auto begin = memory_.graphicsText.begin() + static_cast<std::ptrdiff_t>(row) * textColumns;
        // Both edges are inclusive, hence the + 1. With cells 8 pixels wide, pixels 5 to 8 touch
        // cells 0 and 1, and both are blanked.
        std::fill(begin + left / cellWidth, begin + right / cellWidth + 1, blankCharacter);
    }
}

// ---------------------------------------------------------------- graphics state

std::optional<PixelPoint> ScreenServices::toScreen(Point point) const {
    double x = point.x;
    double y = point.y;
    if (worldWindow_) {
        const WorldWindow& w = *worldWindow_;
        // The window's edges land on the viewport's edge pixels. For a window from 0 to 10 and a
        // viewport from 100 to 200, x = 2.5 gives 2.5 * 100 / 10 = 25, so pixel 125.
        x = (x - w.left) * (viewport_.right - viewport_.left) / (w.right - w.left);
        y = (y - w.top) * (viewport_.bottom - viewport_.top) / (w.bottom - w.top);
    }
    // This test has to come before the clamp and rounding, since a value that is not a number
    // passes through std::clamp and has no defined conversion to int.
    if (std::isnan(x) || std::isnan(y)) return std::nullopt;
    // Clamped far outside the screen, so that absurd coordinates cannot overflow.
    constexpr double limit = 1 << 20;
    return PixelPoint{viewport_.left + roundHalfEven(std::clamp(x, -limit, limit)),
                      viewport_.top + roundHalfEven(std::clamp(y, -limit, limit))};
}

void ScreenServices::setViewport(int x1, int y1, int x2, int y2, std::optional<int> fillColour,
                                 std::optional<int> borderColour) {
    if (!inGraphicsMode()) return;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    // A viewport needs at least two pixels each way and must lie within the screen. rasterLine and
    // fillRegion index pixels by the viewport alone and rely on this.
    if (x1 == x2 || y1 == y2 || x1 < 0 || y1 < 0 || x2 >= screenWidth || y2 >= screenHeight) {
        fail();
        return;
    }
    if ((fillColour && !validColour(*fillColour)) || (borderColour && !validColour(*borderColour))) return;
    // The world window is left in force, so its coordinates now map onto the new viewport.
    viewport_ = {x1, y1, x2, y2};
    if (fillColour) {
        fillRect(viewport_, *fillColour);
        currentColour_ = *fillColour;
    }
    if (borderColour) {
        // The border runs one pixel outside the viewport, so drawing clipped to the viewport does
        // not touch it. Where the viewport meets the screen edge, setPixel drops that side.
        const PixelRect outline{x1 - 1, y1 - 1, x2 + 1, y2 + 1};
        for (int x = outline.left; x <= outline.right; ++x) {
            setPixel(x, outline.top, *borderColour);
            setPixel(x, outline.bottom, *borderColour);
        }
        for (int y = outline.top; y <= outline.bottom; ++y) {
            setPixel(outline.left, y, *borderColour);
            setPixel(outline.right, y, *borderColour);
        }
        // With both colours given, the border's becomes the current colour, as it is set last.
        currentColour_ = *borderColour;
        changed();
    }
    resetStroke();
    currentPoint_ = centreOf(viewport_);
}

// Nothing is erased, and the current colour and world window stay.
void ScreenServices::resetViewport() {
    if (!inGraphicsMode()) return;
    viewport_ = wholeScreen;
    currentPoint_ = {320, 240};
    resetStroke();
}

void ScreenServices::clearViewport() {
    if (memory_.mode == DisplayMode::TextMode) {
        // The text screen has no graphics viewport: its cells are the area cleared.
        std::fill(memory_.cells.begin(), memory_.cells.end(),
                  TextCell{' ', static_cast<std::uint8_t>(foreground_ & 15), static_cast<std::uint8_t>(background_ & 7)});
        changed();
        return;
    }
    // The text position is kept here; clearScreen is the call that also moves it to the top left.
    fillRect(viewport_, 0);
    currentPoint_ = centreOf(viewport_);
    currentColour_ = foreground_;
    resetStroke();
}

void ScreenServices::clearScreen() {
    if (memory_.mode == DisplayMode::TextMode) {
        clearViewport();
    } else {
        fillRect(wholeScreen, 0);
        // The viewport stays in force, so the current point may now lie outside it.
        currentPoint_ = centreOf(wholeScreen);
        currentColour_ = foreground_;
        resetStroke();
    }
    textRow_ = 1;
    textColumn_ = 1;
    wrapPending_ = false;
}

void ScreenServices::setWorldWindow(double wx1, double wy1, double wx2, double wy2) {
    if (!inGraphicsMode()) return;
    // Equal edges would make toScreen divide by zero. The finite tests are separate because a
    // value that is not a number compares unequal to everything and would pass the first two.
    if (wx1 == wx2 || wy1 == wy2 || !std::isfinite(wx1) || !std::isfinite(wy1) || !std::isfinite(wx2) ||
        !std::isfinite(wy2)) {
        fail();
        return;
    }
    // Corners may come in either order. The smaller y becomes the top, so y grows downward on the
    // screen in world coordinates too.
    worldWindow_ = WorldWindow{std::min(wx1, wx2), std::min(wy1, wy2), std::max(wx1, wx2), std::max(wy1, wy2)};
}

void ScreenServices::resetWorldWindow() {
    if (!inGraphicsMode()) return;
    worldWindow_.reset();
}

// ---------------------------------------------------------------- drawing

void ScreenServices::moveCurrentPoint(PixelPoint point) {
    currentPoint_ = point;
    // A point set by a graphics operation sits on its pixel's centre: the stroke interpreter's
    // sub-pixel remainders start again at half a pixel.
    strokeState_.remainderX = 128;
    strokeState_.remainderY = 128;
}

// Clips to the screen, not the viewport, and leaves changed() to the caller, which calls it once
// for a whole shape.
void ScreenServices::setPixel(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
    memory_.pixels[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(colour);
}

// Clips to the screen only; callers pass the viewport, the whole screen or a box already cut to
// the viewport. The recorded characters under the area are dropped with their pixels.
void ScreenServices::fillRect(const PixelRect& rect, int colour) {
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, screenWidth - 1);
    for (int y = std::max(rect.top, 0); y <= std::min(rect.bottom, screenHeight - 1); ++y) {
        auto row = memory_.pixels.begin() + static_cast<std::ptrdiff_t>(y * screenWidth);
        std::fill(row + left, row + right + 1, static_cast<std::uint8_t>(colour));
    }
    blankGraphicsText(rect);
    changed();
}

void ScreenServices::plotPoint(Point point, std::optional<int> colour) {
    if (!inGraphicsMode()) return;
    const int c = colour.value_or(foreground_);
    if (!validColour(c)) return;
    const auto p = toScreen(point);
    if (!p) {
        fail();
        return;
    }
    if (viewport_.contains(*p)) {
        setPixel(p->x, p->y, c);
        changed();
    }
    // A point outside the viewport draws nothing but still becomes the current point, so a
    // following line without a start begins there.
    moveCurrentPoint(*p);
    currentColour_ = c;
}

void ScreenServices::rasterLine(PixelPoint from, PixelPoint to, int colour) {
    // The end with the smaller x starts; with equal x the first given end does.
    if (to.x < from.x) std::swap(from, to);
    // 64-bit throughout: with ends up to 2^21 apart, 4 * i * minor needs 45 bits.
    const std::int64_t dx = std::int64_t{to.x} - from.x;
    const std::int64_t dy = std::int64_t{to.y} - from.y;
    const std::int64_t major = std::max(std::abs(dx), std::abs(dy));
    const std::int64_t minor = std::min(std::abs(dx), std::abs(dy));
    const bool yMajor = std::abs(dy) >= std::abs(dx);
    const int stepX = dx < 0 ? -1 : 1;
    const int stepY = dy < 0 ? -1 : 1;
    bool drew = false;
    for (std::int64_t i = 0; i <= major; ++i) {
        // A zero-length line is its single pixel.
        const std::int64_t side = major == 0 ? 0 : (4 * i * minor + 3 * major) / (4 * major);
        const std::int64_t x = from.x + stepX * (yMajor ? side : i);
        const std::int64_t y = from.y + stepY * (yMajor ? i : side);
        // Clipping is done per pixel and not by shortening the line, so the visible part has the
        // same pixels as the full line would.
        if (x >= viewport_.left && x <= viewport_.right && y >= viewport_.top && y <= viewport_.bottom) {
            memory_.pixels[static_cast<std::size_t>(y * screenWidth + x)] = static_cast<std::uint8_t>(colour);
            drew = true;
        }
    }
    if (drew) changed();
}

void ScreenServices::drawLine(std::optional<Point> start, Point end, std::optional<int> colour, LineShape shape) {
    if (!inGraphicsMode()) return;
    const int c = colour.value_or(foreground_);
    if (!validColour(c)) return;
    // The current point is already a screen pixel and must not go through toScreen, which would
    // add the viewport's corner again.
    const auto from = start ? toScreen(*start) : currentPoint_;
    const auto to = toScreen(end);
    if (!from || !to) {
        fail();
        return;
    }
    const PixelPoint a = *from;
    const PixelPoint b = *to;
    switch (shape) {
        case LineShape::Line:
            rasterLine(a, b, c);
            break;
        case LineShape::Box:
            rasterLine({a.x, a.y}, {b.x, a.y}, c);
            rasterLine({b.x, a.y}, {b.x, b.y}, c);
            rasterLine({b.x, b.y}, {a.x, b.y}, c);
            rasterLine({a.x, b.y}, {a.x, a.y}, c);
            break;
        case LineShape::FilledBox: {
            // Cut to the viewport here, because fillRect would paint beyond it. A box wholly
            // outside comes out with its edges reversed and is skipped.
            const PixelRect box{std::max(std::min(a.x, b.x), viewport_.left), std::max(std::min(a.y, b.y), viewport_.top),
                                std::min(std::max(a.x, b.x), viewport_.right),
                                std::min(std::max(a.y, b.y), viewport_.bottom)};
            if (box.left <= box.right && box.top <= box.bottom) fillRect(box, c);
            break;
        }
    }
    moveCurrentPoint(b);
    currentColour_ = c;
}

// Paints from the start pixel outward until it meets the border colour or the viewport's edge. A
// start outside the viewport or on the border colour paints nothing. The current point and colour
// are left to the caller.
void ScreenServices::fillRegion(PixelPoint start, int paintColour, int borderColour) {
    if (!viewport_.contains(start)) return;
    const auto at = [](int x, int y) { return static_cast<std::size_t>(y * screenWidth + x); };
    const auto border = static_cast<std::uint8_t>(borderColour);
    const auto paint = static_cast<std::uint8_t>(paintColour);
    if (memory_.pixels[at(start.x, start.y)] == border) return;
    // Scanline fill over 4-connected neighbours; `visited` keeps pixels that already had the
    // paint colour from being taken again.
    std::vector<bool> visited(memory_.pixels.size(), false);
    std::vector<PixelPoint> pending{start};
    const auto open = [&](int x, int y) {
        return !visited[at(x, y)] && memory_.pixels[at(x, y)] != border;
    };
    while (!pending.empty()) {
        const PixelPoint seed = pending.back();
        pending.pop_back();
        // Several runs can queue seeds in the same stretch, so a seed may have been painted since
        // it was pushed. Skipping it avoids repeated work.
        if (!open(seed.x, seed.y)) continue;
        int left = seed.x;
        while (left > viewport_.left && open(left - 1, seed.y)) --left;
        int right = seed.x;
        while (right < viewport_.right && open(right + 1, seed.y)) ++right;
        for (int x = left; x <= right; ++x) {
            visited[at(x, seed.y)] = true;
            memory_.pixels[at(x, seed.y)] = paint;
        }
        for (const int y : {seed.y - 1, seed.y + 1}) {
            if (y < viewport_.top || y > viewport_.bottom) continue;
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                const bool isOpen = open(x, y);
                // One seed per open run is enough, as the seed spreads left and right when taken.
                // If pixels 3, 4 and 7 are open above a run from 2 to 8, seeds go to 3 and 7.
                if (isOpen && !inRun) pending.push_back({x, y});
                inRun = isOpen;
            }
        }
    }
    changed();
}

void ScreenServices::floodFill(std::optional<Point> start, int paintColour, std::optional<int> borderColour) {
    if (!inGraphicsMode()) return;
    // Without a border colour the fill stops at pixels that already have the paint colour.
    const int border = borderColour.value_or(paintColour);
    if (!validColour(paintColour) || !validColour(border)) return;
    const auto p = start ? toScreen(*start) : currentPoint_;
    if (!p) {
        fail();
        return;
    }
    // Even when this paints nothing, the current point and colour change below.
    fillRegion(*p, paintColour, border);
    moveCurrentPoint(*p);
    currentColour_ = paintColour;
}

// ---------------------------------------------------------------- time and end

void ScreenServices::busyDelay(std::int64_t count) {
    if (count <= 0) return;
    // The hosts multiply the count by the length of one busy count, which would overflow for
    // counts beyond this one (about two years of waiting). Longer counts wait this long only;
    // nobody waits long enough to notice.
    constexpr std::int64_t longestCount = std::int64_t{1} << 40;
    // Counts calls, not their length; a count of zero or less has already returned and is not
    // included.
    ++busyDelays_;
    // Shown before waiting, so that what was drawn so far is visible during the delay.
    host_.present(memory_);
    host_.busyWait(std::min(count, longestCount));
}

void ScreenServices::endProgram() {
    // Writing text does not update the cursor fields in the display memory, so the position is
    // copied there before the final screen is handed over.
    memory_.cursorRow = textRow_;
    memory_.cursorColumn = textColumn_;
    memory_.cursorVisible = true;
    changed();
    // Must come before the host's endProgram, after which nothing more runs here. Status 0 marks a
    // normal end; the failure report ends with 1.
    host_.holdFinalScreen(memory_);
    host_.endProgram(0);
}

}  // namespace crossnumber
