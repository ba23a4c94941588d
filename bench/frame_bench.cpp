// The frame conversion a present costs: display memory to native frame to window pixels.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/DisplayMemory.h"
#include "pictures/FrameRenderer.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {
namespace {

// Busy content of every colour and character, the same on every run.
DisplayMemory sampleMemory(DisplayMode mode) {
    DisplayMemory memory;
    memory.mode = mode;
    // The fixed seed makes the content repeat exactly, so timings from separate runs draw the same
    // picture.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits by definition. Only the upper half is returned
        // because the low bits of such a generator repeat after short cycles; the lowest one
        // merely alternates between 0 and 1.
        state = state * 1103515245u + 12345u;
        return state >> 16;
    };
    for (std::uint8_t& pixel : memory.pixels) pixel = static_cast<std::uint8_t>(next() % 16);
    for (TextCell& cell : memory.cells) {
        // A braced list is evaluated left to right, so the three draws reach the same fields with
        // every compiler, which the arguments of a plain function call would not guarantee.
        cell = {static_cast<std::uint8_t>(next() % 256), static_cast<std::uint8_t>(next() % 16),
                static_cast<std::uint8_t>(next() % 8)};
    }
    return memory;
}

DisplayMode modeOf(const benchmark::State& state) {
    // The first benchmark argument chooses the mode: 0 is graphics, any other value is text.
    return state.range(0) == 0 ? DisplayMode::GraphicsMode : DisplayMode::TextMode;
}

// A window surface of the given size.
struct Surface {
    Surface(int width, int height) : width(width), height(height), pixels(static_cast<std::size_t>(width * height)) {}
    // The target points into the vector's storage, so it must not be used after the surface is
    // gone or its vector resized.
    PixelTarget target() { return {pixels.data(), width, width, height, 0xFF000000u}; }
    int width;
    int height;
    std::vector<std::uint32_t> pixels;
};

std::string modeName(const benchmark::State& state) {
    return modeOf(state) == DisplayMode::GraphicsMode ? "graphics" : "text";
}

// A window exactly the picture's size at the scale of the second argument.
Surface windowAtScale(const benchmark::State& state) {
    // Needs a second benchmark argument, so only benchmarks registered with ArgsProduct may come
    // here. Scale 2 gives a window of 1280 x 960.
    const int scale = static_cast<int>(state.range(1));
    return {640 * scale, 480 * scale};
}
std::string scaleLabel(const benchmark::State& state) { return modeName(state) + ", scale " + std::to_string(state.range(1)); }

// A 1920 x 1080 screen: the picture fitted to 1440 x 1080 by sharp bilinear, letterboxed.
Surface screen1080p() { return {1920, 1080}; }

// The whole present: memory to window pixels.
void memoryToWindow(benchmark::State& state, Surface surface, const std::string& label) {
    // Made before the loop, so that filling the memory is not timed.
    const DisplayMemory memory = sampleMemory(modeOf(state));
    NativeFrame frame;
    for (auto _ : state) {
        renderNativeFrame(memory, false, frame);
        drawPicture(frame, surface.target());
        // Passing the pointer makes the buffer visible to the outside, and the clobber then counts
        // as a read of it. Without the pair the compiler could drop pixel writes that nothing
        // reads.
        benchmark::DoNotOptimize(surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(label);
    // Items are window pixels, which makes the reported rates comparable between sizes: scale 2
    // counts 1,228,800 for each iteration.
    state.SetItemsProcessed(state.iterations() * surface.width * surface.height);
}

// The scaling step alone.
void scaleToWindow(benchmark::State& state, Surface surface, const std::string& label) {
    const DisplayMemory memory = sampleMemory(modeOf(state));
    NativeFrame frame;
    // Rendered once ahead of the loop, so the timing holds drawPicture alone. The gap to
    // memoryToWindow with the same arguments is roughly the cost of rendering.
    renderNativeFrame(memory, false, frame);
    for (auto _ : state) {
        drawPicture(frame, surface.target());
        benchmark::DoNotOptimize(surface.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(label);
    state.SetItemsProcessed(state.iterations() * surface.width * surface.height);
}

void BM_MemoryToWindow(benchmark::State& state) { memoryToWindow(state, windowAtScale(state), scaleLabel(state)); }
void BM_ScaleToWindow(benchmark::State& state) { scaleToWindow(state, windowAtScale(state), scaleLabel(state)); }
void BM_MemoryTo1080p(benchmark::State& state) { memoryToWindow(state, screen1080p(), modeName(state)); }
void BM_FitTo1080p(benchmark::State& state) { scaleToWindow(state, screen1080p(), modeName(state)); }

// The library passes one value for each repetition. The list must not be empty, as the found
// element is dereferenced unchecked.
double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// The product runs four cases: modes 0 and 1, each at scales 1 and 2.
BENCHMARK(BM_MemoryToWindow)
    ->ArgsProduct({{0, 1}, {1, 2}})
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", minimum)
    ->ComputeStatistics("max", maximum);
// One argument is enough, the mode, as the window size is fixed.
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
