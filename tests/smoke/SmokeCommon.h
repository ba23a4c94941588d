#pragma once

// What the smoke tests share: the program under test, its colours and its text cells.

#include <chrono>
#include <string>
#include <vector>

#include "XSession.h"

namespace crossnumber::smoke {

inline const std::string program = CROSSNUMBER_BINARY;
inline const std::string title = "GLIMMET Crossnumber";

#ifdef CROSSNUMBER_PROGRAM_UNDER_WINE
// Wine may first start its own services, and the program's first window takes longer.
inline constexpr Milliseconds windowStartTimeout{2 * patience};
#else
inline constexpr Milliseconds windowStartTimeout{patience};
#endif

// The program's text output with its line ends as on Linux: Windows ends lines with "\r\n".
inline std::string withLinuxLineEnds(std::string text) {
#ifdef CROSSNUMBER_PROGRAM_UNDER_WINE
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lines += text[i];
    }
    return lines;
#else
    return text;
#endif
}

inline constexpr Colour black{0, 0, 0};
inline constexpr Colour blue{0, 0, 170};
inline constexpr Colour red{170, 0, 0};
inline constexpr Colour lightGrey{170, 170, 170};
inline constexpr Colour lightGreen{85, 255, 85};
inline constexpr Colour lightCyan{85, 255, 255};
inline constexpr Colour yellow{255, 255, 85};
inline constexpr Colour white{255, 255, 255};

inline constexpr Rect wholePicture{0, 0, 640, 480};

// Text cell (row, column) of the 640 x 480 picture, both from 1.
constexpr Rect cell(int row, int column) { return {8 * (column - 1), 16 * (row - 1), 8, 16}; }

// A sanitizer build of the program must not fail on what libraries below SDL keep until exit,
// nor list them on standard error, whose every line the tests read.
inline std::vector<std::string> programEnvironment(std::vector<std::string> environment) {
    std::string lsan = "LSAN_OPTIONS=print_suppressions=0:suppressions=" CROSSNUMBER_LSAN_SUPPRESSIONS;
    for (auto it = environment.begin(); it != environment.end(); ++it) {
        if (it->starts_with("LSAN_OPTIONS=")) {
            lsan = *it + ":print_suppressions=0:suppressions=" CROSSNUMBER_LSAN_SUPPRESSIONS;
            environment.erase(it);
            break;
        }
    }
    environment.push_back(lsan);
    return environment;
}

// The closing screen's shade "▓" is green on red.
inline bool reddish(const Colour& c) { return c.red >= 85 && c.green < 85 && c.blue == 0; }
inline bool greenish(const Colour& c) { return c.green >= 85 && c.red < 85 && c.blue == 0; }

}  // namespace crossnumber::smoke
