// The stroke interpreter on arbitrary stroke strings, from arbitrary drawing states, under
// both failure policies and in both display modes.
//
// Input: one byte whose low six bits give the length of the setup that follows; the setup, a
// few operations that prepare the drawing state (viewport, world window, current point,
// colour, scale, turn angle, remainders, text cursor, display mode); then stroke strings
// separated by line feeds, drawn one after another so that their state carries over.
//
// Each input runs three times from the same setup: under SkipOnFailure, under StopOnFailure
// (with a key waiting for the failure report), and under SkipOnFailure with "ta0;" put before
// the first string when the setup left no turn angle. Besides the sanitizers' checks:
// - under SkipOnFailure a string fails at most once, draws only inside the viewport, leaves
//   the text alone, and in TextMode changes nothing at all;
// - StopOnFailure ends the program with status 1 exactly at the first string that fails
//   under SkipOnFailure, after showing the report; without a failure both runs draw the same;
// - "ta0" is the identity: the same pixels, point and colour as without a turn angle;
// - the display memory and the drawing state stay in range throughout.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzChecks.h"
#include "machine/StrokeInterpreter.h"
#include "hosts/headless/HeadlessHost.h"

namespace crossnumber::fuzz {
namespace {

// A coordinate across the screen and a little beyond it, so that a few viewports are refused.
int screenCoordinate(FuzzBytes& setup, int extent) { return setup.word() % (extent + 32) - 16; }

void applySetup(ScreenServices& screen, FuzzBytes setup) {
    while (!setup.empty()) {
        switch (setup.byte() % 10) {
            case 0: {
                const int x1 = screenCoordinate(setup, screenWidth);
                const int y1 = screenCoordinate(setup, screenHeight);
                const int x2 = screenCoordinate(setup, screenWidth);
                const int y2 = screenCoordinate(setup, screenHeight);
                const auto fill = setup.optionalColour();
                screen.setViewport(x1, y1, x2, y2, fill);
                break;
            }
            case 1: {
                const double wx1 = setup.real();
                const double wy1 = setup.real();
                const double wx2 = setup.real();
                const double wy2 = setup.real();
                screen.setWorldWindow(wx1, wy1, wx2, wy2);
                break;
            }
            case 2: screen.resetWorldWindow(); break;
            case 3: {
                const double x = setup.real();
                const double y = setup.real();
                screen.plotPoint(Point{x, y}, setup.optionalColour());
                break;
            }
            case 4: drawStrokes(screen, "c" + std::to_string(static_cast<std::int16_t>(setup.word()))); break;
            case 5: screen.strokeState().scale = setup.byte(); break;
            case 6: drawStrokes(screen, "ta" + std::to_string(setup.word() % 721 - 360)); break;
            case 7:
                screen.strokeState().remainderX = setup.byte();
                screen.strokeState().remainderY = setup.byte();
                break;
            case 8: {
                // A text position, and a few characters so that a line end may be pending.
                const int row = setup.byte() % graphicsTextRows + 1;
                const int column = setup.byte() % textColumns + 1;
                screen.setTextPosition(row, column);
                screen.writeText(std::string(setup.byte() % 4, 'x'));
                break;
            }
            default: screen.setDisplayMode(setup.flag() ? DisplayMode::TextMode : DisplayMode::GraphicsMode); break;
        }
    }
}

std::vector<std::string_view> strokeStrings(std::string_view text) {
    std::vector<std::string_view> strings;
    while (true) {
        const std::size_t end = text.find('\n');
        strings.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return strings;
        text.remove_prefix(end + 1);
    }
}

// A display on its own headless host.
struct Drawing {
    HeadlessHost host;
    ScreenServices screen{host};
};

struct Outcome {
    // The first string that failed, or ended the program under StopOnFailure.
    std::optional<std::size_t> firstFailure;
    bool turnAngleAfterSetup = false;
    // Kept whole rather than copied: the screen is large.
    std::unique_ptr<Drawing> drawing = std::make_unique<Drawing>();

    [[nodiscard]] const ScreenServices& screen() const { return drawing->screen; }
    [[nodiscard]] bool sameResult(const Outcome& other) const {
        return sameScreen(screen().memory(), other.screen().memory()) &&
               screen().currentPoint() == other.screen().currentPoint() &&
               screen().currentColour() == other.screen().currentColour();
    }
};

Outcome run(FuzzBytes setup, const std::vector<std::string_view>& strings, FailurePolicy policy,
            std::string_view firstPrefix = {}) {
    Outcome outcome;
    HeadlessHost& host = outcome.drawing->host;
    ScreenServices& screen = outcome.drawing->screen;
    screen.setDisplayMode(DisplayMode::GraphicsMode);
    screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
    applySetup(screen, setup);
    screen.setFailurePolicy(policy);
    host.pressKey(" ");  // for the failure report

    outcome.turnAngleAfterSetup = screen.strokeState().turnAngle.has_value();
    // The screen before each string, for the checks of what a string may change. The other
    // runs replay this one and are compared with it as a whole.
    const bool checkEachString = policy == FailurePolicy::SkipOnFailure && firstPrefix.empty();
    std::optional<DisplayMemory> before;
    for (std::size_t i = 0; i < strings.size(); ++i) {
        if (checkEachString) before = screen.memory();
        const int row = screen.textRow();
        const int column = screen.textColumn();
        const bool wrap = screen.wrapPending();
        const int failures = host.skippedFailures();
        const std::string strokes = i == 0 ? std::string(firstPrefix) + std::string(strings[i]) : std::string(strings[i]);
        try {
            drawStrokes(screen, strokes);
        } catch (const ProgramEnd& end) {
            require(policy == FailurePolicy::StopOnFailure, "only StopOnFailure ends the program");
            require(end.status == 1, "a failure ends the program with status 1");
            checkFailureReport(screen);
            checkDisplayInvariants(screen);
            outcome.firstFailure = i;
            break;
        }
        const int failed = host.skippedFailures() - failures;
        if (failed == 1 && !outcome.firstFailure) outcome.firstFailure = i;
        if (!checkEachString) continue;
        checkDisplayInvariants(screen);
        require(failed == 0 || failed == 1, "a stroke string fails at most once");
        require(screen.textRow() == row && screen.textColumn() == column && screen.wrapPending() == wrap,
                "strokes leave the text cursor alone");
        if (screen.displayMode() == DisplayMode::TextMode) {
            require(failed == 1, "every stroke string fails in TextMode");
            require(sameScreen(screen.memory(), *before), "strokes change nothing in TextMode");
        } else {
            require(samePixelsOutside(*before, screen.memory(), screen.viewport()), "strokes draw only in the viewport");
        }
    }
    checkDisplayInvariants(screen);
    return outcome;
}

}  // namespace
}  // namespace crossnumber::fuzz

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    crossnumber::fuzz::silenceProgramReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace crossnumber;
    using namespace crossnumber::fuzz;
    FuzzBytes input(data, size);
    const FuzzBytes setup = input.take(input.byte() % 64);
    const std::vector<std::string_view> strings = strokeStrings(input.rest());

    const Outcome skip = run(setup, strings, FailurePolicy::SkipOnFailure);
    const Outcome stop = run(setup, strings, FailurePolicy::StopOnFailure);
    require(stop.firstFailure == skip.firstFailure, "both policies fail at the same string");
    if (!skip.firstFailure) {
        require(stop.sameResult(skip), "without a failure both policies draw the same");
    }

    if (!skip.turnAngleAfterSetup) {
        const Outcome turned = run(setup, strings, FailurePolicy::SkipOnFailure, "ta0;");
        require(turned.firstFailure == skip.firstFailure, "ta0 changes no failure");
        require(turned.sameResult(skip), "ta0 changes no pixel, point or colour");
    }
    return 0;
}
