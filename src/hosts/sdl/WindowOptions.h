#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "pictures/PictureScaler.h"

namespace crossnumber {

// How the window program shows its picture. Without options it picks the largest scale that
// fits the desktop and opens a window.
struct WindowOptions {
    int scale = 0;  // 1 to 8; 0: the largest that fits the desktop's usable area
    bool fullscreen = false;
    bool integerScaling = false;  // whole factors only, never a smooth fit
    // The first puzzle: the one a puzzle id names, or a day's puzzle (a date written
    // YYYY-MM-DD, or none: today's). The game reads them; they are passed on as given.
    std::optional<std::string> puzzleId{};
    bool daily = false;
    std::optional<std::string> dailyDate{};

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

// The help text, naming the program as given: usage, options and the game's keys.
[[nodiscard]] std::string windowUsage(std::string_view programName);

// Reads the arguments after the program's name, left to right; --help (-h), --version or the
// first bad argument decide at once. The program's name is shown as printableArgument does.
// A bad command line gives status 2 and two lines: the problem (control characters and broken
// UTF-8 of the argument shown as \xNN), then where to find help.
[[nodiscard]] ParsedOptions parseWindowOptions(std::string_view programName, std::span<const std::string_view> arguments);
[[nodiscard]] ParsedOptions parseWindowOptions(int argc, const char* const* argv);

// An argument as it may be shown on a terminal: printable ASCII and well-formed UTF-8 of
// printable characters stay; control characters (C0, DEL, C1) and bytes that are not UTF-8
// become \xNN, and a backslash becomes \\.
[[nodiscard]] std::string printableArgument(std::string_view argument);

// An argument as a message names it: in single quotes, shown as printableArgument does. One of
// more characters than this is cut after that many, the cut marked by "..." and followed by
// the whole length, e.g. '99999...' (100000 characters).
inline constexpr std::size_t quotedCharactersAtMost = 40;
[[nodiscard]] std::string quotedArgument(std::string_view argument);

// The desktop's usable area, in the window system's units.
struct UsableArea {
    int width = 0;
    int height = 0;
};

// The scale the window opens at and, when the requested scale was reduced, a line for
// standard error saying so.
struct WindowScale {
    int scale = minimumWindowScale;
    std::string notice;  // empty, or one line ending with a line break

    friend bool operator==(const WindowScale&, const WindowScale&) = default;
};

// The requested scale (0: none) against the desktop: without a request the largest that
// fits; a request larger than that is reduced to it. Unknown area: the request, or 1.
[[nodiscard]] WindowScale chooseWindowScale(int requestedScale, std::optional<UsableArea> usable);

}  // namespace crossnumber
