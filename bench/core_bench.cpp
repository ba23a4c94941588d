// The core's hot drawing work on the headless host, whose waits pass at once: a flood fill of
// the whole screen, a thousand lines, a new puzzle (generated and drawn) and the whole title
// screen. The frame conversion to window pixels is measured in frame_bench.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "hosts/headless/HeadlessHost.h"
#include "puzzle/PuzzleGenerator.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/RandomSource.h"
#include "screens/BoardScreen.h"
#include "screens/TitleScreen.h"

namespace crossnumber {
namespace {

// The display on a headless host, in graphics mode.
struct Display {
    Display() { screen.setDisplayMode(DisplayMode::GraphicsMode); }
    HeadlessHost host;
    ScreenServices screen{host};
    KeyboardServices keyboard{host, screen};
};

constexpr ClockReading noon = 43200.0f;

PuzzleGrid noonPuzzle() {
    RandomSource random;
    PuzzleGenerator generator(random, [] { return noon; });
    PuzzleGrid grid;
    generator.generate(grid);
    return grid;
}

// The whole empty screen filled from its centre: every pixel is visited and painted.
void BM_FloodFillFullScreen(benchmark::State& state) {
    Display display;
    int colour = 1;
    for (auto _ : state) {
        display.screen.floodFill(Point{320, 240}, colour, 15);
        colour = colour % 14 + 1;  // never the border colour
        benchmark::DoNotOptimize(display.screen.memory().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * screenWidth * screenHeight);
    state.SetLabel("640 x 480, empty");
}

// A thousand lines between fixed pseudo-random points across the whole screen.
void BM_ThousandLines(benchmark::State& state) {
    Display display;
    std::vector<std::array<Point, 2>> lines;
    std::uint32_t seed = 2024;
    const auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    lines.reserve(1000);
    for (int i = 0; i < 1000; ++i) {
        lines.push_back({Point{next(screenWidth), next(screenHeight)}, Point{next(screenWidth), next(screenHeight)}});
    }
    for (auto _ : state) {
        int colour = 0;
        for (const auto& [from, to] : lines) display.screen.drawLine(from, to, colour++ % 16, LineShape::Line);
        benchmark::DoNotOptimize(display.screen.memory().pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
    state.SetLabel("random, whole screen");
}

// The board of one puzzle, drawn whole as at the start of every puzzle.
void BM_DrawBoard(benchmark::State& state) {
    Display display;
    const PuzzleGrid grid = noonPuzzle();
    for (auto _ : state) {
        drawBoard(display.screen, grid);
        benchmark::DoNotOptimize(display.screen.memory().pixels.data());
    }
    state.SetLabel("noon puzzle");
}

// A new puzzle's numbers: 25 cells, each draw reseeded from the clock (held still here).
void BM_GeneratePuzzle(benchmark::State& state) {
    RandomSource random;
    PuzzleGenerator generator(random, [] { return noon; });
    for (auto _ : state) {
        PuzzleGrid grid;
        generator.generate(grid);
        benchmark::DoNotOptimize(grid.hiddenNumbers.data());
    }
    state.SetLabel("clock held still");
}

// The whole title screen, left by a key that is already waiting: frame, logo, captions and
// flag, one blink of the prompt (its busy counts pass at once here), and the clearing.
void BM_TitleScreen(benchmark::State& state) {
    Display display;
    for (auto _ : state) {
        display.host.pressKey(" ");
        showTitleScreen(display.screen, display.keyboard);
        benchmark::DoNotOptimize(display.screen.memory().pixels.data());
    }
    state.SetLabel("key waiting");
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// Repetitions report their median with the spread from the fastest to the slowest.
void withSpread(benchmark::internal::Benchmark* benchmark) {
    benchmark->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", minimum)->ComputeStatistics("max", maximum);
}

BENCHMARK(BM_FloodFillFullScreen)->Apply(withSpread);
BENCHMARK(BM_ThousandLines)->Apply(withSpread);
BENCHMARK(BM_GeneratePuzzle)->Apply(withSpread);
BENCHMARK(BM_DrawBoard)->Apply(withSpread);
BENCHMARK(BM_TitleScreen)->Apply(withSpread);

}  // namespace
}  // namespace crossnumber
