// The window program measured from outside on its own Xvfb, as a player's desktop would run
// it (default scale): processor use and wake-ups while the board and the Solution view wait
// for keys, key press and pointer press to the presented frame that shows it, process start to the first
// presented frame, and peak resident memory. Each figure is a median over repeated runs, with its spread.

#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "XSession.h"

namespace crossnumber::smoke {
namespace {

using namespace std::chrono_literals;

constexpr Colour lightGrey{170, 170, 170};
constexpr Colour black{0, 0, 0};

struct Settings {
    int runs = 5;
    int keys = 40;          // key presses sent directly per run
    int xdotoolKeys = 10;   // key presses through xdotool per run
    int presses = 40;       // pointer presses on open cells per run
    int idleSeconds = 10;   // processor use measured over this long per run
};

struct Statistics {
    double median = 0;
    double low = 0;   // 10th percentile, or the minimum for few samples
    double high = 0;  // 90th percentile, or the maximum
    std::size_t count = 0;
};

Statistics statistics(std::vector<double> values) {
    Statistics s;
    s.count = values.size();
    if (values.empty()) return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    s.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    if (n >= 20) {
        s.low = values[(n - 1) / 10];
        s.high = values[(n - 1) * 9 / 10];
    } else {
        s.low = values.front();
        s.high = values.back();
    }
    return s;
}

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Wake-ups so far: the voluntary and involuntary context switches of all the process's threads.
long contextSwitches(pid_t pid) {
    long total = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return total;
}

double peakResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

// What a waiting program costs over `seconds`, once it has settled for a moment.
struct Waiting {
    double processorPercent = 0;
    double wakeupsPerSecond = 0;
};

Waiting measureWaiting(pid_t pid, int seconds) {
    std::this_thread::sleep_for(300ms);
    const long ticksBefore = cpuTicks(pid);
    const long switchesBefore = contextSwitches(pid);
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long ticks = cpuTicks(pid) - ticksBefore;
    const long switches = contextSwitches(pid) - switchesBefore;
    const double elapsed = millisecondsSince(start) / 1000.0;
    return {100.0 * static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK)) / elapsed,
            static_cast<double>(switches) / elapsed};
}

struct Figures {
    std::vector<double> startMs;
    std::vector<double> keyMs;
    std::vector<double> xdotoolKeyMs;
    std::vector<double> pressMs;
    std::vector<double> cpuPercent;
    std::vector<double> boardWakeups;     // a second, while the board waits
    std::vector<double> solutionWakeups;  // a second, while the Solution view waits
    std::vector<double> peakMb;
};

// Waits until the picture in `rect` differs from `before`; the time it took, or nothing.
std::optional<double> timeUntilChanged(const VirtualDisplay& display, Window window, const Rect& rect,
                                       const Picture& before, SteadyClock::time_point start) {
    const auto deadline = start + 2s;
    while (SteadyClock::now() < deadline) {
        const auto now = display.capture(window, rect);
        if (!now) return std::nullopt;
        if (!(*now == before)) return millisecondsSince(start);
        std::this_thread::sleep_for(100us);
    }
    return std::nullopt;
}

void measureRun(const VirtualDisplay& display, const Settings& settings, Figures& figures) {
    const auto started = SteadyClock::now();
    ChildProcess program({CROSSNUMBER_BINARY}, display.environment());
    const auto window = display.pollWindow("GLIMMET Crossnumber", 10s);
    if (!window) throw std::runtime_error("no window; stderr: " + program.standardError());

    // The first presented frame: the window's middle rows are no longer all black.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display.connection(), *window, &attributes);
    const int scale = std::max(1, attributes.width / 640);
    const Rect rows{0, 240 * scale, 640 * scale, 1};
    const auto first = display.waitForPicture(
        *window, rows, [](const Picture& p) { return p.count(black) != static_cast<int>(p.pixels.size()); }, 10s);
    if (!first || first->count(black) == static_cast<int>(first->pixels.size())) throw std::runtime_error("nothing presented");
    figures.startMs.push_back(millisecondsSince(started));

    // Leave the title screen with a key the board ignores, and wait for the board.
    display.sendKey(*window, "Escape");
    const Rect field{600 * scale, 300 * scale, 1, 1};
    const auto board = display.waitForPicture(
        *window, field, [&](const Picture& p) { return p.pixels[0] == lightGrey; }, 10s);
    if (!board || board->pixels[0] != lightGrey) throw std::runtime_error("no board");
    std::this_thread::sleep_for(200ms);

    // Digits typed into the first open cell, row 7, column 11, alternating so each one shows.
    const Rect cell{80 * scale, 96 * scale, 8 * scale, 16 * scale};
    int typed = 0;
    const auto typeKey = [&](bool viaXdotool) -> std::optional<double> {
        const std::string key = typed++ % 2 == 0 ? "5" : "7";
        const auto before = display.capture(*window, cell);
        if (!before) return std::nullopt;
        const auto start = SteadyClock::now();
        if (viaXdotool) {
            // Timed from xdotool's launch: its own start-up is included.
            ChildProcess xdotool({"xdotool", "key", "--window", std::to_string(*window), key}, display.environment());
            const auto latency = timeUntilChanged(display, *window, cell, *before, start);
            (void)xdotool.wait(5s);
            return latency;
        }
        display.sendKey(*window, key);
        return timeUntilChanged(display, *window, cell, *before, start);
    };
    for (int i = 0; i < settings.keys; ++i) {
        if (const auto latency = typeKey(false)) figures.keyMs.push_back(*latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + (i * 7) % 23));  // off any fixed rhythm
    }
    for (int i = 0; i < settings.xdotoolKeys; ++i) {
        if (const auto latency = typeKey(true)) figures.xdotoolKeyMs.push_back(*latency);
        std::this_thread::sleep_for(40ms);
    }

    // Presses on two open cells far apart by the move table, (9, 7) and (15, 19), in turn: each
    // moves the cursor by several arrow moves, timed until the marker shows under the cell.
    for (int i = 0; i < settings.presses; ++i) {
        const int row = i % 2 == 0 ? 9 : 15;
        const int column = i % 2 == 0 ? 7 : 19;
        const Rect marker{(8 * column - 8) * scale, (16 * row + 2) * scale, 9 * scale, scale};
        const auto before = display.capture(*window, marker);
        if (!before) break;
        const auto start = SteadyClock::now();
        display.sendClick(*window, (8 * column - 4) * scale, (16 * row - 8) * scale);
        if (const auto latency = timeUntilChanged(display, *window, marker, *before, start)) figures.pressMs.push_back(*latency);
        std::this_thread::sleep_for(std::chrono::milliseconds(30 + (i * 7) % 23));
    }

    // Processor use and wake-ups while the board waits for keys.
    const Waiting boardWaiting = measureWaiting(program.pid(), settings.idleSeconds);
    figures.cpuPercent.push_back(boardWaiting.processorPercent);
    figures.boardWakeups.push_back(boardWaiting.wakeupsPerSecond);
    figures.peakMb.push_back(peakResidentMegabytes(program.pid()));

    // Wake-ups while the Solution view waits for Space.
    const Rect heading{(8 * 43 + 4) * scale, (16 * 4 + 8) * scale, 8 * 8 * scale, 1};
    const auto beforeView = display.capture(*window, heading);
    display.sendKey(*window, "slash");
    if (!beforeView || !timeUntilChanged(display, *window, heading, *beforeView, SteadyClock::now())) {
        throw std::runtime_error("no Solution view");
    }
    figures.solutionWakeups.push_back(measureWaiting(program.pid(), settings.idleSeconds).wakeupsPerSecond);
    display.sendKey(*window, "space");
    std::this_thread::sleep_for(100ms);

    // Quit to the closing screen, then leave it.
    display.sendKey(*window, "q");
    (void)display.waitForPicture(*window, field, [&](const Picture& p) { return p.pixels[0] != lightGrey; }, 5s);
    std::this_thread::sleep_for(100ms);
    display.sendKey(*window, "space");
    const auto status = program.wait(5s);
    if (!status || *status != 0) std::cerr << "warning: the program did not end with status 0\n";
}

void printRow(const char* name, const Statistics& s, const char* unit, const char* target, bool met, const char* samples) {
    std::printf("%-40s %9.2f %-3s %9.2f .. %-9.2f %-12s %-5s %zu %s\n", name, s.median, unit, s.low, s.high, target,
                s.count == 0 ? "-" : (met ? "ok" : "MISS"), s.count, samples);
}

int run(const Settings& settings) {
    VirtualDisplay display;
    Figures figures;
    for (int i = 0; i < settings.runs; ++i) {
        std::fprintf(stderr, "run %d of %d ...\n", i + 1, settings.runs);
        measureRun(display, settings, figures);
    }
    const Statistics cpu = statistics(figures.cpuPercent);
    const Statistics boardWakeups = statistics(figures.boardWakeups);
    const Statistics solutionWakeups = statistics(figures.solutionWakeups);
    const Statistics key = statistics(figures.keyMs);
    const Statistics xdotoolKey = statistics(figures.xdotoolKeyMs);
    const Statistics press = statistics(figures.pressMs);
    const Statistics start = statistics(figures.startMs);
    const Statistics peak = statistics(figures.peakMb);
    std::printf("\nWindow program under Xvfb (1280x1024x24, default scale), %d runs\n", settings.runs);
    std::printf("%-40s %13s %22s %-12s %-5s %s\n", "figure", "median", "spread", "target", "", "samples");
    const std::string idle = "runs of " + std::to_string(settings.idleSeconds) + " s";
    printRow("processor while the board waits", cpu, "%", "<= 2 %", cpu.median <= 2.0, idle.c_str());
    printRow("wake-ups/s while the board waits", boardWakeups, "/s", "<= 1 /s", boardWakeups.median <= 1.0,
             idle.c_str());
    printRow("wake-ups/s while the Solution view waits", solutionWakeups, "/s", "<= 1 /s",
             solutionWakeups.median <= 1.0, idle.c_str());
    printRow("key press -> frame (X key event)", key, "ms", "<= 16.7 ms", key.median <= 16.7, "presses");
    printRow("key press -> frame (xdotool key)", xdotoolKey, "ms", "<= 16.7 ms", xdotoolKey.median <= 16.7, "presses");
    printRow("pointer press -> frame (X button event)", press, "ms", "<= 16.7 ms", press.median <= 16.7, "presses");
    printRow("process start -> first frame", start, "ms", "< 150 ms", start.median < 150.0, "starts");
    printRow("peak resident memory (VmHWM)", peak, "MB", "< 60 MB", peak.median < 60.0, "runs");
    std::printf("\nspread: 10th to 90th percentile for 20 samples or more, else minimum to maximum.\n"
                "xdotool's figure includes its own start-up; the X key event is what xdotool --window sends.\n"
                "pointer press: a button event on an open cell, until the marker shows under it.\n"
                "wake-ups: voluntary and involuntary context switches of all the program's threads (/proc).\n");
    return 0;
}

}  // namespace
}  // namespace crossnumber::smoke

int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape): only an allocation failure escapes
    crossnumber::smoke::Settings settings;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const auto value = [&]() -> int {
            if (i + 1 >= argc) throw std::invalid_argument(argument + " needs a value");
            return std::stoi(argv[++i]);
        };
        try {
            if (argument == "--runs") settings.runs = std::max(1, value());
            else if (argument == "--keys") settings.keys = std::max(0, value());
            else if (argument == "--xdotool-keys") settings.xdotoolKeys = std::max(0, value());
            else if (argument == "--presses") settings.presses = std::max(0, value());
            else if (argument == "--idle-seconds") settings.idleSeconds = std::max(1, value());
            else throw std::invalid_argument("unknown option " + argument);
        } catch (const std::exception& error) {
            std::cerr << "window_bench: " << error.what()
                      << "\nUsage: window_bench [--runs N] [--keys N] [--xdotool-keys N] [--presses N] [--idle-seconds N]\n";
            return 2;
        }
    }
    try {
        return crossnumber::smoke::run(settings);
    } catch (const std::exception& error) {
        std::cerr << "window_bench: " << error.what() << '\n';
        return 1;
    }
}
