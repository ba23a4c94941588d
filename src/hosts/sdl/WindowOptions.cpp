/*
 * Turns the command line into either settings for the window or a text and status to exit with,
 * and picks the scale the window opens at. The argc/argv overload cuts the program's name out of
 * its path and hands views of the arguments to the other overload, which reads them left to right
 * and returns at the first one that decides. Nothing is printed here: messages travel back in
 * OptionsExit and WindowScale for the caller to write. Text from the command line that a message
 * repeats goes through printableArgument first, the program's name once at the start and a faulty
 * argument by way of quotedArgument.
 */
#include "hosts/sdl/WindowOptions.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

#include "machine/Utf8.h"
#include "pictures/PictureScaler.h"

namespace crossnumber {

namespace {

// Stands in when argv gives no name or an empty one.
constexpr std::string_view defaultProgramName = "crossnumber";

// The whole text must be a number: "3x" fails because parsing stops before the end, "+3" because
// from_chars takes no plus sign, and a number too large for int by its error code. "-1" parses and
// is then refused by the range.
std::optional<int> parseScale(std::string_view text) {
    int value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    if (value < minimumWindowScale || value > maximumWindowScale) return std::nullopt;
    return value;
}

// Both strings go out as they are, so callers pass a name and a problem that are already escaped.
OptionsExit badCommandLine(const std::string& programName, const std::string& problem) {
    return {2, OutputStream::StandardError, programName + ": " + problem + "\nTry '" + programName + " --help'.\n"};
}

#ifdef _WIN32
// Windows gives the whole path, with either slash, and the program's name ends in ".exe".
std::string_view baseName(std::string_view path) {
    // The colon counts as a separator too, so "C:crossnumber.exe" loses its drive.
    const auto slash = path.find_last_of("/\\:");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto lowered = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Longer than four characters, so that a file named just ".exe" keeps its name instead of
    // becoming empty. The suffix matches in either case: "Game.EXE" gives "Game".
    if (name.size() > 4) {
        const std::string_view suffix = name.substr(name.size() - 4);
        if (suffix[0] == '.' && lowered(suffix[1]) == 'e' && lowered(suffix[2]) == 'x' && lowered(suffix[3]) == 'e') {
            name.remove_suffix(4);
        }
    }
    return name;
}
#else
std::string_view baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
#endif

// The length of the well-formed UTF-8 sequence of a printable character at `at`, or 0 for
// anything else, control characters (C0, DEL, C1) among them.
std::size_t printableSequenceLength(std::string_view text, std::size_t at) {
    const auto decoded = decodeUtf8(text, at);
    // The C1 range has to be tested on the decoded code point, since in UTF-8 those controls take
    // two bytes: U+0085 is C2 85. Length 0 is free to mean "not printable" because a real sequence
    // has at least one byte.
    if (!decoded || decoded->code < 0x20 || (decoded->code >= 0x7F && decoded->code <= 0x9F)) return 0;
    return decoded->length;
}

// The length of the piece of the argument at `at` that is shown as one character: a printable
// character's UTF-8 sequence, or one byte.
std::size_t shownCharacterLength(std::string_view text, std::size_t at) {
    // At least 1, so that a loop stepping by this length also gets past broken bytes.
    return std::max<std::size_t>(printableSequenceLength(text, at), 1);
}

}  // namespace

std::string quotedArgument(std::string_view argument) {
    std::size_t characters = 0;
    std::size_t cutAt = argument.size();
    for (std::size_t i = 0; i < argument.size(); i += shownCharacterLength(argument, i)) {
        // Reached at the start of the 41st character, so the cut falls between characters and
        // cannot split a UTF-8 sequence. For 41 times "é", two bytes each, cutAt is 80.
        if (characters == quotedCharactersAtMost) cutAt = i;
        ++characters;
    }
    if (characters <= quotedCharactersAtMost) return "'" + printableArgument(argument) + "'";
    // The cut is made on the raw argument and escaping follows, so no \xNN is chopped either. An
    // escaped byte counts as one character, though it is shown as four.
    return "'" + printableArgument(argument.substr(0, cutAt)) + "...' (" + std::to_string(characters) + " characters)";
}

std::string printableArgument(std::string_view argument) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string shown;
    for (std::size_t i = 0; i < argument.size();) {
        // Unsigned, because char may be signed: a byte such as 0xC3 would otherwise be negative,
        // failing the comparisons and indexing hexDigits out of range.
        const auto byte = static_cast<std::uint8_t>(argument[i]);
        // Tested before the printable range, which contains the backslash. Doubling it keeps a
        // typed "\x1b" apart from a real escape byte: the first is shown as \\x1b, the second as
        // \x1b.
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown += argument[i];
            ++i;
        } else if (const std::size_t length = printableSequenceLength(argument, i); length > 0) {
            shown += argument.substr(i, length);
            i += length;
        } else {
            // One byte at a time: the control character C2 85 comes out as \xc2\x85.
            shown += "\\x";
            shown += hexDigits[byte >> 4];
            shown += hexDigits[byte & 0x0F];
            ++i;
        }
    }
    return shown;
}

std::string windowUsage(std::string_view programName) {
    const std::string name(programName);
    return "Usage: " + name + " [--scale N] [--fullscreen] [--integer-scaling]\n"
           "       " + std::string(name.size(), ' ') + " [--puzzle ID | --daily [YYYY-MM-DD]]\n"
           "       " + name + " --help | --version\n"
           "\n"
           "GLIMMET Crossnumber: find the hidden numbers of a 5 x 5 grid from its totals.\n"
           "\n"
           "Options:\n"
           "  --scale N      show the 640x480 picture N times enlarged, N from 1 to 8\n"
           "                 (default: the largest that fits the desktop)\n"
           "  --fullscreen   start in fullscreen\n"
           "  --integer-scaling\n"
           "                 enlarge by whole factors only, every pixel square\n"
           "                 (default: fill the window smoothly where they leave\n"
           "                 much of it empty)\n"
           "  --puzzle ID    deal the puzzle of this id first (the title bar shows\n"
           "                 every puzzle's id)\n"
           "  --daily [YYYY-MM-DD]\n"
           "                 deal the day's puzzle first, the same for everyone\n"
           "                 (default: today's, by the local date)\n"           "  -h, --help     show this text and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Keys (any key leaves the title screen):\n"
           "  1 ... 9        write the digit into the cell under the cursor\n"
           "  Space          blank the cell again\n"
           "  arrow keys     move the cursor among the open cells\n"
           "  / or ?         show the solution beside the board, until Space\n"
           "  P              deal a new puzzle\n"
           "  Q              quit\n"
           "  Ctrl+Z         undo the last input that changed the screen\n"
           "  Ctrl+Y, Ctrl+Shift+Z\n"
           "                 redo it\n"
           "  Alt+Enter, F11 switch between window and fullscreen\n"
           "  Escape         leave fullscreen (in the window it goes to the game)\n"
           "\n"
           "Mouse: a click on an open cell moves the cursor there; a click leaves the\n"
           "title and closing screens and closes the solution, as a key does.\n";
}

ParsedOptions parseWindowOptions(std::string_view calledAs, std::span<const std::string_view> arguments) {
    const std::string programName = printableArgument(calledAs);
    WindowOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            return OptionsExit{0, OutputStream::StandardOutput, windowUsage(programName)};
        }
        if (argument == "--version") {
            // CROSSNUMBER_VERSION has to be a string literal, as it is joined to its neighbours at
            // compile time.
            return OptionsExit{0, OutputStream::StandardOutput, programName + " " CROSSNUMBER_VERSION "\n"};
        }
        if (argument == "--fullscreen") {
            options.fullscreen = true;
            continue;
        }
        if (argument == "--integer-scaling") {
            options.integerScaling = true;
            continue;
        }
        if (argument == "--puzzle" || argument.starts_with("--puzzle=")) {
            if (argument == "--puzzle") {
                if (i + 1 == arguments.size()) return badCommandLine(programName, "option '--puzzle' needs a puzzle id");
                // The next argument is taken whatever it looks like, even with a leading dash;
                // --daily differs, its date being optional.
                options.puzzleId = std::string(arguments[++i]);
            } else {
                options.puzzleId = std::string(argument.substr(std::string_view("--puzzle=").size()));
            }
            // Checked in both branches, each looking for the other option, so the clash is found
            // in either order.
            if (options.daily) return badCommandLine(programName, "give '--puzzle' or '--daily', not both");
            continue;
        }
        if (argument == "--daily" || argument.starts_with("--daily=")) {
            options.daily = true;
            if (argument != "--daily") {
                // A following argument is the date unless it starts with a dash: in "--daily
                // --fullscreen" the date stays unset and --fullscreen is read in the next round.
                options.dailyDate = std::string(argument.substr(std::string_view("--daily=").size()));
            } else if (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) {
                options.dailyDate = std::string(arguments[++i]);
            }
            if (options.puzzleId) return badCommandLine(programName, "give '--puzzle' or '--daily', not both");
            continue;
        }
        // Unset means the argument is not --scale at all. "--scale=" sets it to an empty text,
        // which parseScale refuses, so the message is about the value and not an unknown option.
        std::optional<std::string_view> scaleText;
        if (argument == "--scale") {
            if (i + 1 == arguments.size()) return badCommandLine(programName, "option '--scale' needs a value");
            scaleText = arguments[++i];
        } else if (argument.starts_with("--scale=")) {
            scaleText = argument.substr(std::string_view("--scale=").size());
        }
        if (scaleText) {
            const auto scale = parseScale(*scaleText);
            if (!scale) return badCommandLine(programName, "bad value " + quotedArgument(*scaleText) + " for '--scale': give 1 to 8");
            options.scale = *scale;
            continue;
        }
        // Every known option has returned or continued by now, so these two lines must stay last.
        // A lone "-" counts as an unknown option.
        if (argument.starts_with("-")) return badCommandLine(programName, "unknown option " + quotedArgument(argument));
        return badCommandLine(programName, "unexpected argument " + quotedArgument(argument));
    }
    return options;
}

ParsedOptions parseWindowOptions(int argc, const char* const* argv) {
    // argc can be 0 and argv[0] null or empty, so all three are tested before baseName reads it.
    const std::string_view programName =
        argc > 0 && argv[0] != nullptr && *argv[0] != '\0' ? baseName(argv[0]) : defaultProgramName;
    std::vector<std::string_view> arguments;
    // These are views into argv, which has to outlive the call; the result holds its own strings.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return parseWindowOptions(programName, arguments);
}

WindowScale chooseWindowScale(int requestedScale, std::optional<UsableArea> usable) {
    // With no area to compare against, a request is taken unchanged and without a notice.
    if (!usable) return {requestedScale > 0 ? requestedScale : minimumWindowScale, {}};
    const int fitting = fittingScale(usable->width, usable->height);
    if (requestedScale <= 0) return {fitting, {}};
    if (requestedScale <= fitting) return {requestedScale, {}};
    // If 2 is the largest that fits, a request for 5 opens at 2 with this notice, while 1 or 2 is
    // kept silently.
    return {fitting, "crossnumber: --scale " + std::to_string(requestedScale) + " does not fit the desktop (" +
                         std::to_string(usable->width) + "x" + std::to_string(usable->height) +
                         " usable); using --scale " + std::to_string(fitting) + "\n"};
}

}  // namespace crossnumber
