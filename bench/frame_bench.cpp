// The frame conversion a present costs: display memory to native frame to window pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/DisplayMemory.h"
#include "display/FrameRenderer.h"
#include "display/sdl/PictureScaler.h"

namespace crossnumber {
namespace {

// Busy content of every colour and character, the same on every run.
DisplayMemory sampleMemory(DisplayMode mode) {
    DisplayMemory memory;
    memory.mode = mode;
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::uint8_t& pixel : memory.pixels) pixel = static_cast<std::uint8_t>(next() % 16);
    for (TextCell& cell : memory.cells) {
        cell = {static_cast<std::uint8_t>(next() % 256), static_cast<std::uint8_t>(next() % 16),
                static_cast<std::uint8_t>(next() % 8)};
    }
    return memory;
}

DisplayMode modeOf(const benchmark::State& state) {
    return state.range(0) == 0 ? DisplayMode::GraphicsMode : DisplayMode::TextMode;
}

// A window surface exactly the picture's size at the scale.
struct Surface {
    explicit Surface(int scale) : width(640 * scale), height(480 * scale), pixels(static_cast<std::size_t>(width * height)) {}
    PixelTarget target() { return {pixels.data(), width, width, height, 0xFF000000u}; }
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

void label(benchmark::State& state) {
    state.SetLabel(std::string(modeOf(state) == DisplayMode::GraphicsMode ? "graphics" : "text") + ", scale " +
                   std::to_string(state.range(1)));
}

// The whole present: memory to window pixels.
void BM_MemoryToWindow(benchmark::State& state) {
    const DisplayMemory memory = sampleMemory(modeOf(state));
    Surface surface(static_cast<int>(state.range(1)));
    NativeFrame frame;
    for (auto _ : state) {
        renderNativeFrame(memory, false, frame);
        drawPicture(frame, surface.target());
        benchmark::DoNotOptimize(surface.pixels.data());
        benchmark::ClobberMemory();
    }
    label(state);
    state.SetItemsProcessed(state.iterations() * surface.width * surface.height);
}

// The scaling step alone.
void BM_ScaleToWindow(benchmark::State& state) {
    const DisplayMemory memory = sampleMemory(modeOf(state));
    Surface surface(static_cast<int>(state.range(1)));
    NativeFrame frame;
    renderNativeFrame(memory, false, frame);
    for (auto _ : state) {
        drawPicture(frame, surface.target());
        benchmark::DoNotOptimize(surface.pixels.data());
        benchmark::ClobberMemory();
    }
    label(state);
    state.SetItemsProcessed(state.iterations() * surface.width * surface.height);
}

// One frame fitted to a 1920 x 1080 screen: 1440 x 1080 by sharp bilinear, letterboxed.
void BM_FitTo1080p(benchmark::State& state) {
    const DisplayMemory memory = sampleMemory(modeOf(state));
    std::vector<std::uint32_t> pixels(1920 * 1080);
    const PixelTarget target{pixels.data(), 1920, 1920, 1080, 0xFF000000u};
    const PictureLayout layout = layoutPicture(1920, 1080);
    NativeFrame frame;
    renderNativeFrame(memory, false, frame);
    for (auto _ : state) {
        drawPicture(frame, target, layout);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(modeOf(state) == DisplayMode::GraphicsMode ? "graphics" : "text");
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

// The whole present to a 1920 x 1080 screen: memory to native frame to the fitted picture.
void BM_MemoryTo1080p(benchmark::State& state) {
    const DisplayMemory memory = sampleMemory(modeOf(state));
    std::vector<std::uint32_t> pixels(1920 * 1080);
    const PixelTarget target{pixels.data(), 1920, 1920, 1080, 0xFF000000u};
    const PictureLayout layout = layoutPicture(1920, 1080);
    NativeFrame frame;
    for (auto _ : state) {
        renderNativeFrame(memory, false, frame);
        drawPicture(frame, target, layout);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(modeOf(state) == DisplayMode::GraphicsMode ? "graphics" : "text");
    state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

BENCHMARK(BM_MemoryToWindow)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_FitTo1080p)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_MemoryTo1080p)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
BENCHMARK(BM_ScaleToWindow)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);

}  // namespace
}  // namespace crossnumber
