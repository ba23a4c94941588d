#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace crossnumber {

inline constexpr int minimumWindowScale = 1;
inline constexpr int maximumWindowScale = 8;

// How the window program shows its picture. Without options it picks the largest scale that
// fits the desktop and opens a window.
struct WindowOptions {
    int scale = 0;  // 1 to 8; 0: the largest that fits the desktop's usable area
    bool fullscreen = false;
    bool integerScaling = false;  // whole factors only, never a smooth fit

    friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

enum class OutputStream { StandardOutput, StandardError };

// The program stops before opening a window: after --help or --version, or on a bad command line.
struct OptionsExit {
    int status = 0;
    OutputStream stream = OutputStream::StandardOutput;
    std::string text;  // printed as it is, ending with a line break

    friend bool operator==(const OptionsExit&, const OptionsExit&) = default;
};

using ParsedOptions = std::variant<WindowOptions, OptionsExit>;

// The usage text, naming the program as it was called.
[[nodiscard]] std::string windowUsage(std::string_view programName);

// Reads the arguments after the program's name, left to right; --help, --version or the
// first bad argument decide at once.
[[nodiscard]] ParsedOptions parseWindowOptions(std::string_view programName, std::span<const std::string_view> arguments);
[[nodiscard]] ParsedOptions parseWindowOptions(int argc, const char* const* argv);

}  // namespace crossnumber
