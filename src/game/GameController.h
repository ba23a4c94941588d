#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "machine/KeyboardServices.h"
#include "machine/ScreenServices.h"
#include "game/BoardCursor.h"
#include "game/GameKeys.h"
#include "puzzle/PuzzleGenerator.h"
#include "puzzle/PuzzleGrid.h"
#include "puzzle/RandomSource.h"

namespace crossnumber {

// Where the run is: on the title screen, playing a board, showing the Solution view over it,
// clearing the board for the next puzzle, or on the closing screen.
enum class GamePhase { Title, Board, Solution, Refreshing, Closing };

// What a small screen may show enlarged so that a finger can hit the open cells: the board in
// play has its box (boardBox()); the title, the Solution view, the board cleared for the next
// puzzle and the closing screen show the whole picture.
struct CloseUpOffer {
    PixelBox box;
    int smallestCellSide = 0;  // in picture pixels
};
[[nodiscard]] std::optional<CloseUpOffer> closeUpOffer(GamePhase phase);

// The run: title screen, header band, then one pass per puzzle with its key loop, until "Q".
class GameController {
public:
    GameController(ScreenServices& screen, KeyboardServices& keyboard);

    // Deals the run's first puzzle from this deal instead of the clock; later puzzles come from
    // the clock as always, the random source carrying on from the dealt one.
    void dealFirstPuzzleFrom(PuzzleDeal deal) { firstDeal_ = std::move(deal); }
    // Told what each puzzle's generation read, right after it and before its board is drawn.
    void onPuzzleDealt(std::function<void(const PuzzleDeal&)> observer) { puzzleDealt_ = std::move(observer); }
    // Told each time the Solution view opens.
    void onSolutionShown(std::function<void()> observer) { solutionShown_ = std::move(observer); }

    // Never returns: the run ends inside the exit screen, which ends the program.
    [[noreturn]] void run();

    // Acts on one upper-cased key during play.
    void dispatchKey(const KeyText& key);
    // Acts on a press on the picture during play: a press on an open cell moves the cursor there
    // by the arrow moves that reach it soonest, each drawn as its arrow key would draw it; a
    // press anywhere else does nothing.
    void dispatchPress(PicturePoint point);
    // NumLock is switched off while a board is shown; CapsLock is recorded and left alone.
    void takeKeyboardLocks();
    void restoreKeyboardLocks();

    [[nodiscard]] const PuzzleGrid& grid() const { return grid_; }
    [[nodiscard]] const BoardCursor& cursor() const { return cursor_; }
    [[nodiscard]] GamePhase phase() const { return phase_; }
    // The puzzles dealt so far in this run, the one in play included.
    [[nodiscard]] int puzzlesDealt() const { return puzzlesDealt_; }
    // What the generation of the puzzle in play read.
    [[nodiscard]] const PuzzleDeal& deal() const { return generator_.lastDeal(); }

private:
    void runPass();
    void requestNewPuzzle();
    [[noreturn]] void quit();

    ScreenServices& screen_;
    KeyboardServices& keyboard_;
    RandomSource random_;
    PuzzleGenerator generator_;
    PuzzleGrid grid_;
    BoardCursor cursor_;
    std::int16_t newPuzzleRequested_ = 0;
    std::int16_t quitRequested_ = 0;
    int numLockFlag_ = 0;
    int capsLockFlag_ = 0;
    KeyText key_;
    GamePhase phase_ = GamePhase::Title;
    int puzzlesDealt_ = 0;
    std::optional<PuzzleDeal> firstDeal_;
    std::function<void(const PuzzleDeal&)> puzzleDealt_;
    std::function<void()> solutionShown_;
};

}  // namespace crossnumber
