#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "machine/DisplayMemory.h"
#include "machine/Host.h"
#include "machine/StrokeState.h"

namespace crossnumber {

enum class LineShape { Line, Box, FilledBox };
enum class FailurePolicy { StopOnFailure, SkipOnFailure };

// A point as the program gives it: viewport pixels, or world coordinates while a world
// window is in force.
struct Point {
    double x = 0;
    double y = 0;
};

// An absolute screen pixel.
struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
    friend std::ostream& operator<<(std::ostream& out, const PixelPoint& p) {
        return out << '(' << p.x << ", " << p.y << ')';
    }
};

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = screenWidth - 1;
    int bottom = screenHeight - 1;

    [[nodiscard]] bool contains(PixelPoint p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct WorldWindow {
    double left, top, right, bottom;
};

inline constexpr std::string_view illegalFunctionCall = "Illegal function call";

// The display: its memory and drawing state, and every drawing and text operation.
// Operations given an argument out of range fail with "Illegal function call", which the
// failure policy turns into a report that ends the program or into a silent skip.
class ScreenServices {
public:
    explicit ScreenServices(Host& host);

    void setDisplayMode(DisplayMode mode);

    // Text.
    void setTextPosition(int row, int column);
    void writeText(std::string_view cp437Text);
    void writeTextLine(std::string_view cp437Text);
    void writeBlanks(int count);
    void setForeground(int colour);
    void setColours(int foreground, int background);

    // Graphics.
    void clearViewport();
    void clearScreen();
    void setViewport(int x1, int y1, int x2, int y2, std::optional<int> fillColour = {},
                     std::optional<int> borderColour = {});
    void resetViewport();
    void setWorldWindow(double wx1, double wy1, double wx2, double wy2);
    void resetWorldWindow();
    void plotPoint(Point point, std::optional<int> colour = {});
    void drawLine(std::optional<Point> start, Point end, std::optional<int> colour, LineShape shape);
    void floodFill(std::optional<Point> start, int paintColour, std::optional<int> borderColour = {});

    // Time and the program's end.
    void busyDelay(std::int64_t count);
    // The busy delays that have counted so far.
    [[nodiscard]] std::uint64_t busyDelays() const { return busyDelays_; }
    void setFailurePolicy(FailurePolicy policy);
    [[noreturn]] void endProgram();

    // Raises "Illegal function call": under StopOnFailure the report is shown and the program
    // ends after a key; under SkipOnFailure it returns and the caller abandons its step.
    void fail();

    // What the stroke interpreter works on.
    [[nodiscard]] StrokeState& strokeState() { return strokeState_; }
    [[nodiscard]] PixelPoint currentPoint() const { return currentPoint_; }
    void setCurrentPoint(PixelPoint point) { currentPoint_ = point; }
    [[nodiscard]] int currentColour() const { return currentColour_; }
    void setCurrentColour(int colour) { currentColour_ = colour; }
    [[nodiscard]] const PixelRect& viewport() const { return viewport_; }
    // The pixels of a line between two screen pixels, clipped to the viewport.
    void rasterLine(PixelPoint from, PixelPoint to, int colour);
    // The fill of the region around a screen pixel, bounded by the border colour and the viewport.
    void fillRegion(PixelPoint start, int paintColour, int borderColour);

    // State read by hosts and tests.
    [[nodiscard]] const DisplayMemory& memory() const { return memory_; }
    [[nodiscard]] DisplayMode displayMode() const { return memory_.mode; }
    [[nodiscard]] int textRow() const { return textRow_; }
    [[nodiscard]] int textColumn() const { return textColumn_; }
    [[nodiscard]] bool wrapPending() const { return wrapPending_; }
    [[nodiscard]] int foreground() const { return foreground_; }
    [[nodiscard]] int background() const { return background_; }
    [[nodiscard]] FailurePolicy failurePolicy() const { return failurePolicy_; }
    [[nodiscard]] const std::optional<WorldWindow>& worldWindow() const { return worldWindow_; }
    [[nodiscard]] Host& host() { return host_; }

private:
    [[nodiscard]] bool inGraphicsMode();
    [[nodiscard]] bool validColour(int colour);
    // Nothing for a point that names no pixel (a coordinate that is not a number).
    [[nodiscard]] std::optional<PixelPoint> toScreen(Point point) const;
    [[nodiscard]] int lastRow() const;
    [[nodiscard]] int textAreaBottom() const;
    void putCharacter(std::uint8_t code);
    void lineEnd();
    void scrollTextArea();
    // The record of the graphics-mode text cells.
    void recordGraphicsCharacter(std::uint8_t code);
    void scrollGraphicsText(int rows);
    void blankGraphicsText(const PixelRect& cleared);
    void setPixel(int x, int y, int colour);
    void moveCurrentPoint(PixelPoint point);
    void fillRect(const PixelRect& rect, int colour);
    void changed() { ++memory_.revision; }
    void resetStroke() { strokeState_ = StrokeState{}; }
    void showFailureReport();

    Host& host_;
    DisplayMemory memory_;
    int textRow_ = 1;
    int textColumn_ = 1;
    bool wrapPending_ = false;
    int foreground_ = 15;
    int background_ = 0;
    std::uint64_t busyDelays_ = 0;
    PixelRect viewport_;
    std::optional<WorldWindow> worldWindow_;
    PixelPoint currentPoint_{320, 240};
    int currentColour_ = 15;
    StrokeState strokeState_;
    FailurePolicy failurePolicy_ = FailurePolicy::StopOnFailure;
};

}  // namespace crossnumber
