// The whole game on the headless host, from the title screen to the closing screen, driven by
// an arbitrary stream of keys, pointer presses, pauses, lock-byte changes and clock settings.
//
// Input, byte by byte:
//   0 c      the extended key with scan code c (code 0, then c)
//   1 f      the lock byte becomes f, as the player's lock keys would make it
//   2 n      a pause of n × 10 ms before the next event
//   3 c      the ordinary key of code c (for the codes 0 to 7)
//   4        a checkpoint: the events so far are played out before the next are scripted
//   5 h m s c   the clock holds this time of day (each byte taken modulo its range)
//   6 n t...    the clock gives the n % 16 + 1 times t (four bytes each, as for 5) at its next
//               readings, the last repeating
//   7 x y    a press on the picture at (x × 5 / 2, y × 2): the grid, the rest of the board and
//            below the picture's bottom
//   other c  the ordinary key of code c
// Until the input sets it, the clock holds noon. The clock is set when the events are scripted,
// so a setting reaches the next puzzle dealt.
//
// Whenever the script is used up (at every checkpoint, and when the input ends) the screen is
// checked where the program stands:
// - no step has failed (the program's own calls are always valid);
// - the display memory and the text cursor are in range; the lock byte's bits other than
//   NumLock are the player's;
// - on the title screen: the picture as first drawn, the prompt's cells blank or not yet drawn;
// - on a board: the puzzle keeps the grid's rules (every hidden number 1 to 9, none twice in
//   a row or a column) and its totals are the sums of its rows and columns; the header band as
//   rendered once; the board area as drawBoard draws the
//   current puzzle, except for the open cells, each showing "░" in white or a digit in light
//   green; the cursor's marker in yellow under its cell and every other marker erased or never
//   drawn; the Solution region either as the board left it, blanked, or showing the solution;
//   the text cursor on the cursor's cell (or after the prompt while the solution shows);
// - after "Q": the closing screen as rendered once, with the cursor shown at row 24, column 1.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FuzzBytes.h"
#include "FuzzChecks.h"
#include "screens/BoardScreen.h"
#include "screens/SolutionView.h"
#include "support/BoardText.h"
#include "support/GridRules.h"
#include "support/HeadlessRun.h"

namespace crossnumber::fuzz {
namespace {

using testing::HeadlessRun;

constexpr int bandBottom = 55;                              // pixel rows 0..55
constexpr PixelRect solutionRegion{288, 64, 615, 415};      // text rows 5..26, columns 37..77
constexpr PixelRect titlePrompt{392, 464, 519, 479};        // row 30, columns 50..65
constexpr PixelPoint solutionPromptEnd{62, 25};             // column, row after "Press Spacebar...."

struct OpenCell {
    int row;
    int column;
};
constexpr OpenCell openCells[] = {{7, 11}, {7, 19}, {9, 7},   {9, 15},  {9, 23},  {11, 11},
                                  {11, 19}, {13, 7}, {13, 15}, {13, 23}, {15, 11}, {15, 19}};

PixelRect cellRect(int row, int column) {
    return {(column - 1) * cellWidth, (row - 1) * cellHeight, column * cellWidth - 1, row * cellHeight - 1};
}
// The marker under an open cell: 9 pixels on the third pixel line of the text row below it.
PixelRect markerRect(const OpenCell& cell) {
    return {cell.column * 8 - 8, cell.row * 16 + 2, cell.column * 8, cell.row * 16 + 2};
}

// What the program shows where nothing but its own drawing may change it, rendered once.
struct References {
    DisplayMemory title;     // at the first key read, before the prompt shows
    DisplayMemory band;      // a board's screen: its rows 0..55
    DisplayMemory closing;   // after "Q"
    // Board-area pixels that depend on the player: open cells, markers, the Solution region.
    std::vector<bool> playerPixels = std::vector<bool>(static_cast<std::size_t>(screenWidth * screenHeight), false);
};

const References& references() {
    static const References made = [] {
        References r;
        {
            HeadlessRun run(false);
            require(!run.run(), "the title screen waits for a key");
            r.title = run.memory();
        }
        {
            HeadlessRun run;
            require(!run.run(), "the first board waits for keys");
            r.band = run.memory();
        }
        {
            HeadlessRun run;
            run.host.pressKeys("Q");
            require(run.run() == 0, "Q ends the program with status 0");
            r.closing = run.memory();
        }
        const auto mark = [&](const PixelRect& rect) {
            for (int y = rect.top; y <= rect.bottom; ++y) {
                for (int x = rect.left; x <= rect.right; ++x) {
                    r.playerPixels[static_cast<std::size_t>(y * screenWidth + x)] = true;
                }
            }
        };
        for (const OpenCell& cell : openCells) {
            mark(cellRect(cell.row, cell.column));
            mark(markerRect(cell));
        }
        mark(solutionRegion);
        return r;
    }();
    return made;
}

// The board as drawBoard draws a puzzle, and the Solution view over it, for comparison.
struct BoardReference {
    PuzzleGrid grid;
    DisplayMemory board;
    std::optional<DisplayMemory> solution;  // drawn when first needed
};

bool sameGrid(const PuzzleGrid& a, const PuzzleGrid& b) {
    return a.hiddenNumbers == b.hiddenNumbers && a.rowTotals == b.rowTotals && a.columnTotals == b.columnTotals;
}

class GameRun {
public:
    explicit GameRun(FuzzBytes input) : input_(input) {
        run_.host.setScriptRefill([this] {
            checkWhereTheProgramStands();
            scriptUntilAKey();
        });
    }

    void run() {
        scriptUntilAKey();
        const std::optional<int> status = run_.run();
        if (!status) {
            checkWhereTheProgramStands();
            return;
        }
        require(*status == 0, "the game ends with status 0");
        checkClosingScreen();
    }

private:
    // Scripts events up to the next checkpoint, and on while none of them was a key, so that
    // the program does not stop before the input is used up.
    void scriptUntilAKey() {
        bool keyScripted = false;
        while (!input_.empty() && !keyScripted) {
            while (!input_.empty()) {
                const std::uint8_t event = input_.byte();
                if (event == 4) break;
                HeadlessHost& host = run_.host;
                switch (event) {
                    case 0: host.pressExtendedKey(input_.byte()); keyScripted = true; break;
                    case 1:
                        lastFlags_ = input_.byte();
                        host.changeKeyboardFlags(lastFlags_);
                        break;
                    case 2: host.pause(std::chrono::milliseconds(10 * input_.byte())); break;
                    case 3: host.pressKey(KeyText(1, static_cast<char>(input_.byte()))); keyScripted = true; break;
                    case 5: host.setTimeOfDay(timeOfDay()); break;
                    case 6: {
                        std::vector<TimeOfDay> times(input_.byte() % 16 + 1);
                        for (TimeOfDay& time : times) time = timeOfDay();
                        host.setTimeOfDaySequence(std::move(times));
                        break;
                    }
                    case 7: {
                        const int x = input_.byte() * 5 / 2;
                        const int y = input_.byte() * 2;
                        host.pressAt({x, y});
                        keyScripted = true;
                        break;
                    }
                    default: host.pressKey(KeyText(1, static_cast<char>(event))); keyScripted = true; break;
                }
            }
        }
    }

    TimeOfDay timeOfDay() {
        const int hours = input_.byte() % 24;
        const int minutes = input_.byte() % 60;
        const int seconds = input_.byte() % 60;
        return {hours, minutes, seconds, input_.byte() % 100};
    }

    void checkWhereTheProgramStands() {
        const ScreenServices& screen = run_.screen;
        checkDisplayInvariants(screen);
        require(run_.host.skippedFailures() == 0, "none of the program's own calls fails");
        require(screen.displayMode() == DisplayMode::GraphicsMode, "the game plays in GraphicsMode");
        require((run_.host.keyboardFlags() & ~numLockBit) == (lastFlags_ & ~numLockBit),
                "the program changes no lock bit but NumLock");
        if (screen.failurePolicy() == FailurePolicy::StopOnFailure) {
            checkTitleScreen();
        } else {
            checkBoard();
        }
    }

    void checkTitleScreen() {
        const DisplayMemory& memory = run_.memory();
        const DisplayMemory& title = references().title;
        const PixelRect above{0, 0, screenWidth - 1, titlePrompt.top - 1};
        require(samePixelsInside(memory, title, above), "the title picture stays as drawn");
        const PixelRect lastRow{0, titlePrompt.top, screenWidth - 1, screenHeight - 1};
        require(samePixelsInside(memory, title, lastRow) ||
                    (samePixelsOutside(memory, title, titlePrompt) && allPixelsInside(memory, titlePrompt, 0)),
                "the title prompt's cells are blank between blinks");
    }

    const BoardReference& boardReference() {
        const PuzzleGrid& grid = run_.game.grid();
        if (!reference_ || !sameGrid(reference_->grid, grid)) {
            HeadlessHost host;
            ScreenServices screen{host};
            screen.setDisplayMode(DisplayMode::GraphicsMode);
            screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
            drawBoard(screen, grid);
            reference_ = BoardReference{grid, screen.memory(), std::nullopt};
        }
        return *reference_;
    }

    const DisplayMemory& solutionReference() {
        boardReference();
        if (!reference_->solution) {
            HeadlessHost host;  // with no key scripted, the view stops at its first key read
            ScreenServices screen{host};
            KeyboardServices keyboard{host, screen};
            screen.setDisplayMode(DisplayMode::GraphicsMode);
            screen.setFailurePolicy(FailurePolicy::SkipOnFailure);
            drawBoard(screen, reference_->grid);
            try {
                showSolution(screen, keyboard, reference_->grid);
                require(false, "the Solution view waits for Space");
            } catch (const HeadlessStop&) {
            }
            reference_->solution = screen.memory();
        }
        return *reference_->solution;
    }

    // The grid's rules and totals.
    void checkGrid() {
        const std::string fault = testing::gridFault(run_.game.grid());
        require(fault.empty(), fault);  // says which row, column or total breaks the rules
    }

    void checkBoard() {
        checkGrid();
        const ScreenServices& screen = run_.screen;
        const DisplayMemory& memory = screen.memory();
        const PixelRect band{0, 0, screenWidth - 1, bandBottom};
        require(samePixelsInside(memory, references().band, band), "the header band stays as rendered");

        const DisplayMemory& board = boardReference().board;
        const PixelRect boardArea{0, bandBottom + 1, screenWidth - 1, screenHeight - 1};
        require(samePixelsInsideExcept(memory, board, boardArea, references().playerPixels),
                "the board stays as drawn: frame, given numbers, totals, rules and legend");

        for (const OpenCell& cell : openCells) {
            bool shows = cellShows(memory, cell.row, cell.column, 176, 15);  // ░
            for (unsigned char digit = '1'; digit <= '9' && !shows; ++digit) {
                shows = cellShows(memory, cell.row, cell.column, digit, 10);
            }
            require(shows, "an open cell shows a white ░ or a light-green digit");
        }

        const testing::TextCell current = testing::textCellOf(run_.game.cursor().cell());
        for (const OpenCell& cell : openCells) {
            const PixelRect marker = markerRect(cell);
            if (cell.row == current.row && cell.column == current.column) {
                require(allPixelsInside(memory, marker, 14), "the marker stands under the cursor's cell");
            } else {
                require(samePixelsInside(memory, board, marker) || allPixelsInside(memory, marker, 0),
                        "a marker not under the cursor is erased or was never drawn");
            }
        }

        const bool untouched = samePixelsInside(memory, board, solutionRegion);
        const bool blanked = allPixelsInside(memory, solutionRegion, 0);
        const bool solutionShows = !untouched && !blanked && samePixelsInside(memory, solutionReference(), solutionRegion);
        require(untouched || blanked || solutionShows, "the Solution region is as left, blank, or the solution");
        if (solutionShows) {
            require(screen.textRow() == solutionPromptEnd.y && screen.textColumn() == solutionPromptEnd.x,
                    "while the solution shows, the text cursor follows its prompt");
        } else {
            require(screen.textRow() == current.row && screen.textColumn() == current.column && !screen.wrapPending(),
                    "the text cursor stands on the cursor's cell");
        }
    }

    void checkClosingScreen() {
        const DisplayMemory& memory = run_.memory();
        checkDisplayInvariants(run_.screen);
        require(run_.host.skippedFailures() == 0, "none of the program's own calls fails");
        require(memory.mode == DisplayMode::TextMode && memory.cells == references().closing.cells,
                "the closing screen as rendered");
        require(memory.cursorVisible && memory.cursorRow == 24 && memory.cursorColumn == 1,
                "the closing screen shows the cursor at row 24, column 1");
        if (run_.host.scriptUsedUp()) {
            require((run_.host.keyboardFlags() & ~numLockBit) == (lastFlags_ & ~numLockBit),
                    "the program changes no lock bit but NumLock");
        }
    }

    FuzzBytes input_;
    HeadlessRun run_{false};
    std::uint8_t lastFlags_ = 0;
    std::optional<BoardReference> reference_;
};

}  // namespace
}  // namespace crossnumber::fuzz

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    crossnumber::fuzz::silenceProgramReports();
    crossnumber::fuzz::references();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crossnumber::fuzz::GameRun(crossnumber::fuzz::FuzzBytes(data, size)).run();
    return 0;
}
