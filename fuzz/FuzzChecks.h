#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "machine/DisplayMemory.h"
#include "machine/ScreenServices.h"

namespace crossnumber::fuzz {

// Keeps the failure reports that the program writes to standard error out of the fuzzer's
// output; the fuzzer's own messages and the sanitizers' reports still show.
void silenceProgramReports();

// Ends the run with a message when an invariant does not hold; libFuzzer keeps the input
// that did it.
void require(bool condition, std::string_view what);

// What holds after every operation: the display memory holds only palette indices (pixels
// 0..15, text cells' foreground 0..15 and background 0..7), the text cursor is on the screen
// (rows of the mode, columns 1..80), and the drawing state is in range (viewport on the
// screen, colours valid, a world window finite and not flat).
void checkDisplayInvariants(const ScreenServices& screen);

// The report of a failure under StopOnFailure: "Illegal function call" from column 1 of the
// row above the text cursor and "Hit any key to return to system" on the cursor's row, the
// cursor just after it, in white (GraphicsMode) or light grey on black (TextMode).
void checkFailureReport(const ScreenServices& screen);

// Whether the two memories show the same: pixels and text cells.
bool sameScreen(const DisplayMemory& a, const DisplayMemory& b);
// Whether the two memories have the same pixels outside the rectangle (screen pixels).
bool samePixelsOutside(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect);
// Whether the two memories have the same pixels inside the rectangle.
bool samePixelsInside(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect);

// Whether the two memories have the same pixels inside the rectangle, leaving out the pixels
// marked in `skipped` (one flag per screen pixel, row by row).
bool samePixelsInsideExcept(const DisplayMemory& a, const DisplayMemory& b, const PixelRect& rect,
                            const std::vector<bool>& skipped);
// Whether every pixel inside the rectangle has the colour.
bool allPixelsInside(const DisplayMemory& memory, const PixelRect& rect, int colour);
// Whether every text cell of the memory is this cell.
bool allCells(const DisplayMemory& memory, const TextCell& cell);
// Whether the pixels that changed all lie in the rectangle and now have the colour, and none
// of them had the border colour before, when one is given.
bool changesOnlyTo(const DisplayMemory& before, const DisplayMemory& after, const PixelRect& rect, int colour,
                   std::optional<int> border = std::nullopt);

// Whether the text cell of GraphicsMode shows `code` in `colour` on black, exactly as the
// text output paints it.
bool cellShows(const DisplayMemory& memory, int row, int column, unsigned char code, int colour);

}  // namespace crossnumber::fuzz
