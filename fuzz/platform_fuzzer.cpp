// The screen, keyboard and clock operations with arbitrary arguments: huge, negative, NaN,
// infinite, in either display mode and under either failure policy.
//
// Input: a program of calls, one opcode byte each followed by its arguments (FuzzBytes).
// Before every call the fuzzer states whether its arguments must work, must fail or may do
// either (the argument ranges documented for each operation); afterwards it checks:
// - a call that must work did not fail, a call that must fail did;
// - a failed call under SkipOnFailure counted one failure and changed nothing at all;
// - under StopOnFailure a failure ends the program with status 1 after showing its report;
// - what a call may change: drawing stays inside the viewport, a fill paints only what was
//   not its border, a viewport's fill and border stay in and around its rectangle, text
//   calls leave the graphics state alone, and the few values the call sets are set;
// - keys come back in the order they were pressed, the lock byte as it was written, the
//   clock as the nearest single-precision number of seconds;
// - the display memory and the drawing state stay in range throughout.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzBytes.h"
#include "FuzzChecks.h"
#include "machine/KeyboardServices.h"
#include "machine/StrokeInterpreter.h"
#include "hosts/headless/HeadlessHost.h"

namespace crossnumber::fuzz {
namespace {

// What a call's arguments promise, settled before the call is made. Works allows neither a skipped
// failure nor a program end. Fails demands one counted failure under SkipOnFailure, or a program
// end under StopOnFailure. Either leaves the outcome open, but run() still checks what the actual
// outcome did.
enum class Expect { Works, Fails, Either };

// Everything a failed call must leave as it was.
struct ScreenState {
    // A full copy rather than a reference, because the checks compare pixels and cells from before
    // the call with the live memory after it.
    DisplayMemory memory;
    int textRow = 1;
    int textColumn = 1;
    bool wrapPending = false;
    int foreground = 0;
    int background = 0;
    PixelRect viewport;
    std::optional<WorldWindow> worldWindow;
    PixelPoint currentPoint;
    int currentColour = 0;
    StrokeState stroke;
    std::uint8_t keyboardFlags = 0;

    // Must run before step(), since every later comparison treats these values as the state before
    // the call. A field added to this struct takes part in the checks only once it is copied here
    // and compared in one of the helpers below.
    void take(ScreenServices& screen, const HeadlessHost& host) {
        memory = screen.memory();
        textRow = screen.textRow();
        textColumn = screen.textColumn();
        wrapPending = screen.wrapPending();
        foreground = screen.foreground();
        background = screen.background();
        viewport = screen.viewport();
        worldWindow = screen.worldWindow();
        currentPoint = screen.currentPoint();
        currentColour = screen.currentColour();
        stroke = screen.strokeState();
        keyboardFlags = host.keyboardFlags();
    }
};

// Two absent windows are equal and an absent one differs from a present one. The first test
// ensures that b has a value whenever a is dereferenced. Edges are compared exactly, since an
// untouched window keeps the very same numbers.
bool sameWindow(const std::optional<WorldWindow>& a, const std::optional<WorldWindow>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom);
}

// Exact comparison of the whole pen state, including the fractional remainders: a failed call must
// not even shift rounding carried over to the next stroke. The angle is dereferenced only when
// both sides have one.
bool sameStroke(const StrokeState& a, const StrokeState& b) {
    const bool sameAngle = a.turnAngle.has_value() == b.turnAngle.has_value() &&
                           (!a.turnAngle || a.turnAngle->degrees == b.turnAngle->degrees);
    return sameAngle && a.scale == b.scale && a.remainderX == b.remainderX && a.remainderY == b.remainderY &&
           a.blankPending == b.blankPending && a.keepPointPending == b.keepPointPending;
}

// Covers the drawing state but not the pixels. Text calls may draw on the display while this must
// still hold, so callers compare the memory separately where it matters.
bool graphicsStateSame(const ScreenState& before, ScreenServices& screen) {
    return screen.viewport() == before.viewport && sameWindow(screen.worldWindow(), before.worldWindow) &&
           screen.currentPoint() == before.currentPoint && screen.currentColour() == before.currentColour &&
           sameStroke(screen.strokeState(), before.stroke);
}

// Covers the cursor, its pending wrap and the colours, not the character cells, so calls that draw
// can be held to it too.
bool textStateSame(const ScreenState& before, const ScreenServices& screen) {
    return screen.textRow() == before.textRow && screen.textColumn() == before.textColumn &&
           screen.wrapPending() == before.wrapPending && screen.foreground() == before.foreground &&
           screen.background() == before.background;
}

// The strictest comparison: display, text state, graphics state and lock byte together. Time, the
// failure count and the waiting keys are not part of it, so busyDelay can be held to it although
// the clock moves on.
bool unchanged(const ScreenState& before, ScreenServices& screen, const HeadlessHost& host) {
    return sameScreen(screen.memory(), before.memory) && textStateSame(before, screen) &&
           graphicsStateSame(before, screen) && host.keyboardFlags() == before.keyboardFlags;
}

// Reset means equal to a default-constructed StrokeState, so changing a default in that type also
// changes what this check demands.
bool strokeStateReset(ScreenServices& screen) {
    return sameStroke(screen.strokeState(), StrokeState{});
}

bool isColour(int colour) { return colour >= 0 && colour <= 15; }

// Integral viewport coordinates close enough to the screen to name their pixel exactly.
std::optional<PixelPoint> plainPixel(const ScreenServices& screen, Point point) {
    // Under a world window the pixel depends on the mapping, which this model does not repeat; the
    // checks that need an exact pixel are then left out.
    if (screen.worldWindow()) return std::nullopt;
    // Written as a negated "less than" so that NaN, which fails every comparison, is refused as
    // well. The limit also keeps the casts to int below in range.
    if (!(std::abs(point.x) < 100000 && std::abs(point.y) < 100000)) return std::nullopt;
    // Fractions are refused so that the checks do not depend on how a coordinate is rounded. A
    // whole one is only shifted: x = 5 in a viewport whose left edge is 100 names pixel column
    // 105.
    if (point.x != std::floor(point.x) || point.y != std::floor(point.y)) return std::nullopt;
    return PixelPoint{screen.viewport().left + static_cast<int>(point.x),
                      screen.viewport().top + static_cast<int>(point.y)};
}

// Runs one input as a sequence of calls on its own headless host. step() makes a call and records
// what it expects in the members below, and run() judges the outcome against them and the snapshot
// in before_.
class PlatformRun {
public:
    explicit PlatformRun(FuzzBytes input) : input_(input) {
        // Two empty key reads in a row are answered; the third stops the run, so that a
        // failure report with no key left to end it cannot wait for ever.
        host_.setIdlePollsBeforeStop(2);
        // The first two flags of the input choose the starting mode and policy; the opcodes begin
        // after them.
        screen_.setDisplayMode(input_.flag() ? DisplayMode::TextMode : DisplayMode::GraphicsMode);
        screen_.setFailurePolicy(input_.flag() ? FailurePolicy::StopOnFailure : FailurePolicy::SkipOnFailure);
    }

    // Repeats snapshot, call, judgement until the input is used up or a call ends the program. The
    // display invariants are checked at the start and after each call, also on the two paths that
    // leave by an exception.
    void run() {
        checkDisplayInvariants(screen_);
        while (!input_.empty()) {
            before_.take(screen_, host_);
            const int failures = host_.skippedFailures();
            // Read before step(), because a call is judged by the policy in force when it was
            // made, and step() may itself change the policy.
            const bool skipping = screen_.failurePolicy() == FailurePolicy::SkipOnFailure;
            try {
                step();
            } catch (const ProgramEnd& end) {
                // Status 0 is the regular end and is accepted only if step() had set ended_ before
                // calling endProgram. Any other status must be a failure's.
                if (end.status == 0) {
                    require(ended_, "only endProgram ends the program with status 0");
                    require(screen_.memory().cursorVisible, "the text cursor shows at the end");
                    require(screen_.memory().cursorRow == screen_.textRow() &&
                                screen_.memory().cursorColumn == screen_.textColumn(),
                            "the text cursor shows where it stands");
                } else {
                    require(end.status == 1, "a failure ends the program with status 1");
                    // A failure may end the program only under StopOnFailure and only if the
                    // arguments did not have to work.
                    require(!skipping && expect_ != Expect::Works, "a call that must work ended the program");
                    checkFailureReport(screen_);
                }
                checkDisplayInvariants(screen_);
                return;
            } catch (const HeadlessStop&) {
                // No key was left, for readKey or for the failure report to end on.
                require(keysPending_.empty(), "the host stops only when no key is left");
                // A stop while reading a key is a normal end of the run. Otherwise the only thing
                // that can have waited for a key is a failure report, so the same conditions hold
                // as for an end with status 1.
                if (!readingKey_) {
                    require(!skipping && expect_ != Expect::Works, "only a failure report waits for a key");
                    checkFailureReport(screen_);
                }
                checkDisplayInvariants(screen_);
                return;
            }
            checkDisplayInvariants(screen_);
            // The host's count runs on through the whole input, so the difference from before the
            // call tells whether this one failed. setForeground(16) under SkipOnFailure, for
            // example, must raise it by exactly one.
            const int failed = host_.skippedFailures() - failures;
            require(failed == 0 || failed == 1, "a call fails at most once");
            require(expect_ != Expect::Works || failed == 0, "a call that must work failed");
            // This and the next check split the Fails case by policy: when skipping, the failure
            // must have been counted; when stopping, merely getting here is wrong, because the
            // call should have left by an exception.
            require(expect_ != Expect::Fails || failed == 1 || !skipping, "a call that must fail worked");
            require(expect_ != Expect::Fails || skipping, "a failure under StopOnFailure went on");
            // Effects are checked when the call worked, and also after a failed stroke string. For
            // the other failed calls the effect check would demand values that were never set, so
            // only the comparison with the snapshot applies.
            if (failed == 1 && !stroke_) {
                require(unchanged(before_, screen_, host_), "a failed call changed nothing");
            } else {
                // Stroke strings keep the effect of the commands before the one that failed,
                // and within the same bounds.
                checkEffects_();
            }
        }
    }

private:
    // Reads the mode at the moment of asking. While step() works out an expectation that is the
    // mode before the call; inside an effect check it is the mode after it.
    [[nodiscard]] bool graphics() const { return screen_.displayMode() == DisplayMode::GraphicsMode; }
    // Graphics operations fail in TextMode, whatever their arguments.
    Expect graphicsCall(Expect inGraphics) const { return graphics() ? inGraphics : Expect::Fails; }
    // For operations whose argument range is fully known: it leaves no room for Either, so both a
    // wrong refusal and a wrong acceptance are caught.
    static Expect worksIf(bool valid) { return valid ? Expect::Works : Expect::Fails; }

    Point point() {
        const double x = input_.real();
        const double y = input_.real();
        return {x, y};
    }
    // A point whose coordinates are numbers names a pixel, unless a world window maps it to
    // no number (infinity over infinity); such points may fail.
    [[nodiscard]] bool numeric(Point p) const {
        // Infinities count as numbers here: without a world window a call must cope with them, and
        // only NaN loosens the expectation.
        return !std::isnan(p.x) && !std::isnan(p.y) && !screen_.worldWindow();
    }

    // Decodes and performs one call, setting what it expects and how to check its effects.
    void step() {
        // These members outlive a call, so they are reset first. A case that sets none of them
        // describes a call that must work and has no later checks; a leftover effect check would
        // compare against the previous call's arguments.
        expect_ = Expect::Works;
        stroke_ = false;
        ended_ = false;
        readingKey_ = false;
        checkEffects_ = [] {};
        // Opcodes wrap modulo 24, so 23, 47 and so on reach the default case, which ends the
        // program. Text output takes three of the values and is therefore chosen more often.
        switch (input_.byte() % 24) {
            case 0: {
                const DisplayMode mode = input_.flag() ? DisplayMode::TextMode : DisplayMode::GraphicsMode;
                screen_.setDisplayMode(mode);
                // Effect checks run only after step() has returned, so they capture the arguments
                // by value; captured by reference, the locals would be gone by then.
                checkEffects_ = [this, mode] {
                    const DisplayMemory& m = screen_.memory();
                    require(m.mode == mode && allPixelsInside(m, PixelRect{}, 0) && allCells(m, TextCell{' ', 7, 0}),
                            "setDisplayMode clears the display");
                    require(screen_.textRow() == 1 && screen_.textColumn() == 1 && !screen_.wrapPending(),
                            "setDisplayMode puts the cursor home");
                    require(screen_.foreground() == (mode == DisplayMode::GraphicsMode ? 15 : 7),
                            "setDisplayMode sets the default text colour");
                    // The point returns to the centre of the screen: across 640 columns, 0 + (639
                    // - 0 + 1) / 2 = 320.
                    require(screen_.viewport() == PixelRect{} && !screen_.worldWindow() &&
                                screen_.currentPoint() == PixelPoint{320, 240} && strokeStateReset(screen_),
                            "setDisplayMode resets the graphics state");
                };
                break;
            }
            case 1: {
                const int row = input_.integer();
                const int column = input_.integer();
                // Rows and columns count from 1, and the last valid row depends on the mode in
                // force before the call.
                const int rows = graphics() ? graphicsTextRows : textModeRows;
                expect_ = worksIf(row >= 1 && row <= rows && column >= 1 && column <= textColumns);
                screen_.setTextPosition(row, column);
                checkEffects_ = [this, row, column] {
                    require(screen_.textRow() == row && screen_.textColumn() == column && !screen_.wrapPending(),
                            "setTextPosition moves the cursor there");
                    require(sameScreen(screen_.memory(), before_.memory), "setTextPosition draws nothing");
                };
                break;
            }
            case 2:
            case 3:
            case 4: {
                const int kind = input_.byte() % 3;
                const std::string_view text = input_.text(100);
                // The text and the number are read whichever operation was chosen, so the kind
                // does not shift the meaning of the input bytes that follow.
                const int blanks = input_.integer();
                if (kind == 0) screen_.writeText(text);
                if (kind == 1) screen_.writeTextLine(text);
                if (kind == 2) screen_.writeBlanks(blanks);
                checkEffects_ = [this, kind, text, blanks] {
                    require(graphicsStateSame(before_, screen_), "text leaves the graphics state alone");
                    // A C++ remainder takes the sign of the dividend, so negative counts and whole
                    // multiples of textColumns both give 0 or less and must write nothing.
                    // writeTextLine is not listed, even for an empty text.
                    if ((kind == 0 && text.empty()) || (kind == 2 && blanks % textColumns <= 0)) {
                        require(unchanged(before_, screen_, host_), "writing nothing changes nothing");
                    }
                };
                break;
            }
            case 5: {
                const int colour = input_.integer();
                expect_ = worksIf(isColour(colour));
                screen_.setForeground(colour);
                checkEffects_ = [this, colour] {
                    require(screen_.foreground() == colour, "setForeground sets the text colour");
                    // The text colour and the current drawing colour are separate values, unlike
                    // after clearViewport, which makes them equal.
                    require(screen_.currentColour() == before_.currentColour, "setForeground keeps the current colour");
                };
                break;
            }
            case 6: {
                const int foreground = input_.integer();
                const int background = input_.integer();
                expect_ = worksIf(isColour(foreground) && isColour(background));
                screen_.setColours(foreground, background);
                checkEffects_ = [this, foreground, background] {
                    require(screen_.foreground() == foreground, "setColours sets the foreground");
                    // Both colours must be in range in either mode, but the background is required
                    // to be stored only in TextMode.
                    if (!graphics()) require(screen_.background() == background, "setColours sets the background");
                };
                break;
            }
            case 7:
                screen_.clearViewport();
                checkEffects_ = [this] {
                    require(screen_.textRow() == before_.textRow && screen_.textColumn() == before_.textColumn,
                            "clearViewport keeps the text cursor");
                    if (!graphics()) return;
                    const PixelRect& v = screen_.viewport();
                    require(samePixelsOutside(before_.memory, screen_.memory(), v), "clearViewport clears its viewport");
                    require(allPixelsInside(screen_.memory(), v, 0), "clearViewport leaves colour 0");
                    // The centre formula rounds to the right and down: for columns 100 to 199 it
                    // gives 100 + 100 / 2 = 150, the second of the two middle columns.
                    require(screen_.currentPoint() == PixelPoint{v.left + (v.right - v.left + 1) / 2,
                                                                 v.top + (v.bottom - v.top + 1) / 2},
                            "clearViewport puts the point at the centre");
                    require(screen_.currentColour() == screen_.foreground() && strokeStateReset(screen_),
                            "clearViewport resets colour and strokes");
                };
                break;
            case 8:
                screen_.clearScreen();
                checkEffects_ = [this] {
                    require(screen_.textRow() == 1 && screen_.textColumn() == 1, "clearScreen puts the cursor home");
                    if (!graphics()) return;
                    // The whole screen must be clear, whatever viewport is set; clearViewport is
                    // held to its own rectangle only.
                    require(allPixelsInside(screen_.memory(), PixelRect{}, 0), "clearScreen clears every pixel");
                };
                break;
            case 9: {
                const int x1 = input_.integer();
                const int y1 = input_.integer();
                const int x2 = input_.integer();
                const int y2 = input_.integer();
                const auto fill = input_.optionalColour();
                const auto border = input_.optionalColour();
                // Corners may come in any order: (300, 200) and (100, 50) give left 100, top 50,
                // right 300, bottom 200. The edges are inclusive, and the strict comparisons below
                // refuse a rectangle only one pixel wide or high.
                const PixelRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
                const bool onScreen = rect.left >= 0 && rect.top >= 0 && rect.right < screenWidth &&
                                      rect.bottom < screenHeight && rect.left < rect.right && rect.top < rect.bottom;
                expect_ = graphicsCall(worksIf(onScreen && (!fill || isColour(*fill)) && (!border || isColour(*border))));
                screen_.setViewport(x1, y1, x2, y2, fill, border);
                checkEffects_ = [this, rect, fill, border] {
                    require(screen_.viewport() == rect, "setViewport sets the sorted rectangle");
                    require(screen_.currentPoint() == PixelPoint{rect.left + (rect.right - rect.left + 1) / 2,
                                                                 rect.top + (rect.bottom - rect.top + 1) / 2},
                            "setViewport puts the point at the centre");
                    require(strokeStateReset(screen_), "setViewport resets the stroke state");
                    // The border lies one pixel outside the rectangle, so pixels may change up to
                    // this outline but not beyond it.
                    const PixelRect outline{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1};
                    require(samePixelsOutside(before_.memory, screen_.memory(), outline),
                            "setViewport draws only in and around its rectangle");
                    if (!fill) require(samePixelsInside(before_.memory, screen_.memory(), rect), "no fill, no change");
                    if (fill) require(allPixelsInside(screen_.memory(), rect, *fill), "setViewport fills its rectangle");
                    // With the rectangle at the left or top edge of the screen the outline's
                    // corner is at -1, where there is no pixel to read.
                    if (border && outline.left >= 0 && outline.top >= 0) {
                        require(screen_.memory().pixel(outline.left, outline.top) == *border,
                                "setViewport outlines its rectangle");
                    }
                    // The border takes precedence over the fill; with neither given, the current
                    // colour stays as it was.
                    const int colour = border ? *border : fill ? *fill : before_.currentColour;
                    require(screen_.currentColour() == colour, "setViewport's colours become the current colour");
                };
                break;
            }
            case 10:
                expect_ = graphicsCall(Expect::Works);
                screen_.resetViewport();
                checkEffects_ = [this] {
                    require(screen_.viewport() == PixelRect{} && screen_.currentPoint() == PixelPoint{320, 240} &&
                                strokeStateReset(screen_),
                            "resetViewport restores the whole screen");
                    require(sameScreen(screen_.memory(), before_.memory), "resetViewport draws nothing");
                };
                break;
            case 11: {
                const double wx1 = input_.real();
                const double wy1 = input_.real();
                const double wx2 = input_.real();
                const double wy2 = input_.real();
                const bool finite = std::isfinite(wx1) && std::isfinite(wy1) && std::isfinite(wx2) && std::isfinite(wy2);
                // Non-finite corners are refused too: no window can be mapped from them.
                expect_ = graphicsCall(worksIf(finite && wx1 != wx2 && wy1 != wy2));
                screen_.setWorldWindow(wx1, wy1, wx2, wy2);
                checkEffects_ = [this, wx1, wy1, wx2, wy2] {
                    // Exact equality is right here because the corners are only sorted, not
                    // computed.
                    const auto& w = screen_.worldWindow();
                    require(w && w->left == std::min(wx1, wx2) && w->right == std::max(wx1, wx2) &&
                                w->top == std::min(wy1, wy2) && w->bottom == std::max(wy1, wy2),
                            "setWorldWindow sorts its corners");
                    require(sameScreen(screen_.memory(), before_.memory), "setWorldWindow draws nothing");
                };
                break;
            }
            case 12:
                expect_ = graphicsCall(Expect::Works);
                screen_.resetWorldWindow();
                checkEffects_ = [this] { require(!screen_.worldWindow(), "resetWorldWindow ends the window"); };
                break;
            case 13: {
                const Point p = point();
                const auto colour = input_.optionalColour();
                // A missing colour means the text foreground, not the current colour. It is taken
                // before the call, so the check uses the value the call started with.
                const int c = colour.value_or(screen_.foreground());
                // The colour is judged first: a colour out of range must fail even with a NaN
                // point, whereas a NaN point with a valid colour may go either way.
                expect_ = graphicsCall(!isColour(c) ? Expect::Fails : numeric(p) ? Expect::Works : Expect::Either);
                screen_.plotPoint(p, colour);
                checkEffects_ = [this, p, c] {
                    const PixelRect& v = screen_.viewport();
                    require(changesOnlyTo(before_.memory, screen_.memory(), v, c), "plotPoint sets a pixel in the viewport");
                    require(screen_.currentColour() == c, "plotPoint's colour becomes the current colour");
                    if (const auto pixel = plainPixel(screen_, p)) {
                        require(screen_.currentPoint() == *pixel, "plotPoint moves the current point there");
                        // A point outside the viewport still becomes the current point, but
                        // nothing is drawn for it; the pixel check above has already ruled out
                        // changes there.
                        if (v.contains(*pixel)) {
                            require(screen_.memory().pixel(pixel->x, pixel->y) == c, "plotPoint sets it");
                        }
                    }
                };
                break;
            }
            case 14: {
                const std::optional<Point> start = input_.flag() ? std::optional<Point>(point()) : std::nullopt;
                const Point end = point();
                const auto colour = input_.optionalColour();
                const auto shape = static_cast<LineShape>(input_.byte() % 3);
                const int c = colour.value_or(screen_.foreground());
                const bool numbers = numeric(end) && (!start || numeric(*start));  // the current point is always one
                expect_ = graphicsCall(!isColour(c) ? Expect::Fails : numbers ? Expect::Works : Expect::Either);
                screen_.drawLine(start, end, colour, shape);
                checkEffects_ = [this, start, end, shape, c] {
                    const PixelRect& v = screen_.viewport();
                    require(changesOnlyTo(before_.memory, screen_.memory(), v, c), "drawLine draws in the viewport");
                    require(screen_.currentColour() == c, "drawLine's colour becomes the current colour");
                    // Without a start the line begins at the current point, which has to come from
                    // the snapshot because the call has moved it to the end.
                    const auto a = start ? plainPixel(screen_, *start) : before_.currentPoint;
                    const auto b = plainPixel(screen_, end);
                    if (b) require(screen_.currentPoint() == *b, "drawLine ends at its end point");
                    // Both ends of a line and every corner of a box are set when they are on view.
                    if (a && b) {
                        // For ends (10, 20) and (30, 40) the other two corners are (10, 40) and
                        // (30, 20), which are required only of the box shapes. On a horizontal or
                        // vertical line those corners coincide with the ends and are required
                        // anyway.
                        for (const PixelPoint corner : {*a, *b, PixelPoint{a->x, b->y}, PixelPoint{b->x, a->y}}) {
                            const bool isEnd = corner == *a || corner == *b;
                            if ((isEnd || shape != LineShape::Line) && v.contains(corner)) {
                                require(screen_.memory().pixel(corner.x, corner.y) == c, "drawLine sets its ends");
                            }
                        }
                    }
                };
                break;
            }
            case 15: {
                const std::optional<Point> start = input_.flag() ? std::optional<Point>(point()) : std::nullopt;
                // Half the time the paint is drawn from 0 to 15, so that fills with a valid colour
                // are not crowded out by arbitrary integers.
                const int paint = input_.flag() ? input_.integer() : input_.byte() % 16;
                const auto border = input_.optionalColour();
                const bool numbers = !start || numeric(*start);
                const bool colours = isColour(paint) && (!border || isColour(*border));
                expect_ = graphicsCall(!colours ? Expect::Fails : numbers ? Expect::Works : Expect::Either);
                screen_.floodFill(start, paint, border);
                checkEffects_ = [this, start, paint, border] {
                    // With no border given the paint colour itself bounds the fill.
                    const int borderColour = border.value_or(paint);
                    require(changesOnlyTo(before_.memory, screen_.memory(), screen_.viewport(), paint, borderColour),
                            "floodFill paints only inside the viewport and never its border");
                    require(screen_.currentColour() == paint, "floodFill's paint becomes the current colour");
                    const auto at = start ? plainPixel(screen_, *start) : before_.currentPoint;
                    // The start pixel is looked up in the snapshot, since it has been painted by
                    // now. With paint 4 and border 15, a start of colour 0 must become 4, while a
                    // start of colour 15 must stay 15.
                    if (at && screen_.viewport().contains(*at) && before_.memory.pixel(at->x, at->y) != borderColour) {
                        require(screen_.memory().pixel(at->x, at->y) == paint, "floodFill paints its start");
                    }
                };
                break;
            }
            case 16: {
                const std::int64_t count = input_.count();
                const auto then = host_.now();
                screen_.busyDelay(count);
                checkEffects_ = [this, count, then] {
                    require(unchanged(before_, screen_, host_), "busyDelay changes nothing on the screen");
                    require(host_.now() >= then, "time does not run backwards");
                    // Only zero and negative counts have an exact duration; for the rest the clock
                    // merely must not go back.
                    if (count <= 0) require(host_.now() == then, "busyDelay of nothing takes no time");
                };
                break;
            }
            case 17:
                // The new policy first matters for the next call, as run() has already noted the
                // one for this call.
                screen_.setFailurePolicy(input_.flag() ? FailurePolicy::StopOnFailure : FailurePolicy::SkipOnFailure);
                break;
            case 18: {
                const bool extended = input_.flag();
                const auto code = static_cast<char>(input_.byte());
                // The braces list two characters, 0 and the code, while the parentheses ask for
                // one copy of the code. Writing {1, code} instead would give a key of two bytes.
                const KeyText key = extended ? KeyText{'\0', code} : KeyText(1, code);
                host_.pressKey(key);
                keysPending_.push_back(key);
                break;
            }
            case 19: {
                // Set before the call, because readKey may leave by HeadlessStop and the handler
                // must then know that no failure report was waiting.
                readingKey_ = true;
                const KeyText key = keyboard_.readKey();
                if (keysPending_.empty()) {
                    require(key.empty(), "readKey with nothing typed gives an empty text");
                } else {
                    require(key == keysPending_.front(), "keys come back in the order they were pressed");
                    // Removed only once the key has come back, so that if the host stops during
                    // the read, the queue still shows a key that should have been delivered.
                    keysPending_.pop_front();
                }
                break;
            }
            case 20: {
                const std::uint8_t flags = input_.byte();
                keyboard_.writeKeyboardFlags(flags);
                require(keyboard_.readKeyboardFlags() == flags, "the lock byte reads as written");
                break;
            }
            case 21: {
                // Initialisers in braces are evaluated left to right, so the four bytes are always
                // hours, minutes, seconds and hundredths, each reduced to its valid range.
                const TimeOfDay time{input_.byte() % 24, input_.byte() % 60, input_.byte() % 60, input_.byte() % 100};
                host_.setTimeOfDay(time);
                const float seconds = keyboard_.readClock();
                // The exact value is worked out in long double: 1:02:03.50 gives (1 * 60 + 2) * 60
                // + 3 + 0.5 = 3723.5.
                const long double exact =
                    ((time.hours * 60.0L + time.minutes) * 60.0L + time.seconds) + time.hundredths / 100.0L;
                // The result is nearest if neither adjacent float is closer; a tie is accepted.
                // The bounds of a million only give the direction, as a day has fewer than 86400
                // seconds before its end.
                const long double error = std::fabs(static_cast<long double>(seconds) - exact);
                require(error <= std::fabs(std::nextafter(seconds, 1e6F) - exact) &&
                            error <= std::fabs(std::nextafter(seconds, -1e6F) - exact),
                        "readClock is the nearest single-precision number of seconds");
                break;
            }
            case 22: {
                const std::string strokes(input_.text(100));
                expect_ = graphicsCall(Expect::Either);
                // Tells run() not to demand an unchanged screen when the string fails, because the
                // commands before the faulty one have already drawn.
                stroke_ = true;
                drawStrokes(screen_, strokes);
                checkEffects_ = [this] {
                    require(samePixelsOutside(before_.memory, screen_.memory(), screen_.viewport()),
                            "strokes draw only in the viewport");
                    require(textStateSame(before_, screen_), "strokes leave the text alone");
                };
                break;
            }
            default:
                // Set first, since endProgram leaves by an exception and the handler accepts
                // status 0 only with this flag.
                ended_ = true;
                screen_.endProgram();
        }
    }

    FuzzBytes input_;
    // The order of these members matters: they are constructed as declared, and the screen takes
    // the host, and the keyboard both of them, in their constructors.
    HeadlessHost host_;
    ScreenServices screen_{host_};
    KeyboardServices keyboard_{host_, screen_};
    ScreenState before_;
    // The model of the host's key queue: pressKey and this queue are filled together, and the
    // front is what readKey must return next.
    std::deque<KeyText> keysPending_;
    Expect expect_ = Expect::Works;
    bool stroke_ = false;
    bool ended_ = false;
    bool readingKey_ = false;
    // Starts as an empty lambda because calling a std::function without a target throws. The
    // stored checks hold this object's address, so it must not be moved between step() and the
    // check.
    std::function<void()> checkEffects_ = [] {};
};

}  // namespace
}  // namespace crossnumber::fuzz

// libFuzzer calls this once, before the first input, so the setting is made for the whole process
// and not per run.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    crossnumber::fuzz::silenceProgramReports();
    return 0;
}

// Each input gets a new PlatformRun, so the screen, the waiting keys and the snapshot start
// afresh.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crossnumber::fuzz::PlatformRun(crossnumber::fuzz::FuzzBytes(data, size)).run();
    return 0;
}
