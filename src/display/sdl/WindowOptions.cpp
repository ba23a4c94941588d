/*
 * Turns the command line into either window options or an exit that carries a status, an output
 * stream and a text. The argc/argv overload picks the program name and hands the remaining
 * arguments to the span overload, which reads them left to right. The first argument that calls
 * for an exit ends the parse, so later ones go unread. Nothing is printed here; the caller gets
 * the text.
 */
#include "display/sdl/WindowOptions.h"

#include <charconv>
#include <optional>
#include <vector>

namespace crossnumber {

namespace {

constexpr std::string_view defaultProgramName = "crossnumber";

std::optional<int> parseScale(std::string_view text) {
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign. For "2x" it reads 2 and stops at the x,
    // so stop differs from end; a number too large for int comes back as an error.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    if (value < minimumWindowScale || value > maximumWindowScale) return std::nullopt;
    return value;
}

OptionsExit badCommandLine(std::string_view programName, const std::string& problem) {
    return {2, OutputStream::StandardError,
            std::string(programName) + ": " + problem + "\n" + windowUsage(programName)};
}

std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The range 1 to 8 is written out here and in the bad-value message, so both must change along
// with minimumWindowScale and maximumWindowScale.
std::string windowUsage(std::string_view programName) {
    const std::string name(programName);
    return "Usage: " + name + " [--scale N] [--fullscreen] [--integer-scaling]\n"
           "       " + name + " --help | --version\n"
           "\n"
           "  --scale N     show the 640x480 picture N times enlarged, N from 1 to 8\n"
           "                (default: the largest that fits the desktop)\n"
           "  --fullscreen  start in fullscreen; Alt+Enter or F11 switches back and forth\n"
           "  --integer-scaling\n"
           "                enlarge the picture by whole factors only, every pixel square\n"
           "                (default: fill the window smoothly where whole factors leave much empty)\n"
           "  --help        show this text and exit\n"
           "  --version     show the version and exit\n";
}

ParsedOptions parseWindowOptions(std::string_view programName, std::span<const std::string_view> arguments) {
    WindowOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help") return OptionsExit{0, OutputStream::StandardOutput, windowUsage(programName)};
        if (argument == "--version") {
            // The version is joined to its neighbours as adjacent literals, so the macro must
            // expand to a string literal.
            return OptionsExit{0, OutputStream::StandardOutput, std::string(programName) + " " CROSSNUMBER_VERSION "\n"};
        }
        if (argument == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (argument == "--integer-scaling") {
            options.integerScaling = true;
            continue;
        }
        std::optional<std::string_view> scaleText;
        if (argument == "--scale") {
            if (i + 1 == arguments.size()) return badCommandLine(programName, "option '--scale' needs a value");
            // The next argument is taken whatever it looks like: "--scale --help" reports a bad
            // value '--help'.
            scaleText = arguments[++i];
        } else if (argument.starts_with("--scale=")) {
            // "--scale=" leaves an empty text but still sets scaleText, so it is reported as a bad
            // value, not an unknown option.
            scaleText = argument.substr(std::string_view("--scale=").size());
        }
        if (scaleText) {
            const auto scale = parseScale(*scaleText);
            if (!scale) {
                return badCommandLine(programName,
                                      "bad value '" + std::string(*scaleText) + "' for '--scale': give 1 to 8");
            }
            // A repeated option overwrites the earlier scale, so the last one wins.
            options.scale = *scale;
            continue;
        }
        if (argument.starts_with("-")) return badCommandLine(programName, "unknown option '" + std::string(argument) + "'");
        return badCommandLine(programName, "unexpected argument '" + std::string(argument) + "'");
    }
    return options;
}

ParsedOptions parseWindowOptions(int argc, const char* const* argv) {
    // argc can be 0 and argv[0] null or empty, so each is checked before the name is used.
    const std::string_view programName =
        argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? baseName(argv[0]) : defaultProgramName;
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseWindowOptions(programName, arguments);
}

}  // namespace crossnumber
