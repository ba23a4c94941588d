/*
 * Takes the run from the title screen to the program's end: run() repeats passes, and each pass
 * deals a puzzle, draws it and hands keys and presses to the dispatchers. The dispatchers end a
 * pass only by setting a request flag, which the loops in runPass() and run() test. Typed digits
 * go to the screen at the text cursor and not into grid_, so the text cursor has to stand on the
 * chosen cell whenever a key is read. phase_ must stay in step with the screen, because speech and
 * the close-up offer are chosen by it.
 */
#include "game/GameController.h"

#include <utility>

#include "machine/Cp437.h"
#include "screens/BoardScreen.h"
#include "screens/ExitScreen.h"
#include "screens/HeaderBand.h"
#include "screens/SolutionView.h"
#include "screens/TitleScreen.h"

namespace crossnumber {

// The generator keeps a way to read the clock through the keyboard services, so both services must
// outlive the controller.
GameController::GameController(ScreenServices& screen, KeyboardServices& keyboard)
    : screen_(screen), keyboard_(keyboard), generator_(random_, [&keyboard] { return keyboard.readClock(); }) {}

void GameController::run() {
    showTitleScreen(screen_, keyboard_);
    screen_.setFailurePolicy(FailurePolicy::SkipOnFailure);
    drawHeaderBand(screen_);
    while (true) {
        runPass();
        // quit() does not return, so quitRequested_ never needs clearing.
        if (quitRequested_ != 0) quit();
    }
}

void GameController::runPass() {
    newPuzzleRequested_ = 0;
    grid_ = PuzzleGrid{};
    // The count rises only further down, so it is still 0 throughout the first deal.
    if (puzzlesDealt_ == 0 && firstDeal_) {
        generator_.generate(grid_, *firstDeal_);
    } else {
        generator_.generate(grid_);
    }
    // The observer runs before the count rises: puzzlesDealt() gives it 0 for the first puzzle and
    // 1 for the second.
    if (puzzleDealt_) puzzleDealt_(generator_.lastDeal());
    drawBoard(screen_, grid_);
    takeKeyboardLocks();
    cursor_.reset(screen_);
    ++puzzlesDealt_;
    // Set only once the board and its cursor are drawn; until then a later pass still counts as
    // Refreshing.
    phase_ = GamePhase::Board;
    while (newPuzzleRequested_ == 0 && quitRequested_ == 0) {
        screen_.setForeground(14);
        const PlayerInput input = keyboard_.readInput();
        key_ = upperCased(input.key);
        if (input.press) {
            dispatchPress(*input.press);
        } else {
            dispatchKey(key_);
        }
    }
}

void GameController::dispatchKey(const KeyText& key) {
    switch (commandOf(key)) {
        case GameCommand::TypeDigit:
            screen_.setForeground(10);
            screen_.writeText(key);
            // Put back after the write, so that the next digit replaces this one instead of
            // landing beside it.
            cursor_.placeTextCursor(screen_);
            break;
        case GameCommand::BlankCell:
            screen_.setForeground(15);
            screen_.writeText("░"_cp437);
            cursor_.placeTextCursor(screen_);
            break;
        case GameCommand::NewPuzzle:
            requestNewPuzzle();
            break;
        case GameCommand::ShowSolution:
            // Set before the observer and the view run, so whatever reads the screen while the
            // view is open finds the Solution phase.
            phase_ = GamePhase::Solution;
            if (solutionShown_) solutionShown_();
            showSolution(screen_, keyboard_, grid_);
            phase_ = GamePhase::Board;
            cursor_.placeTextCursor(screen_);
            screen_.setForeground(14);
            break;
        case GameCommand::Quit:
            quitRequested_ = 1;
            newPuzzleRequested_ = 0;
            break;
        case GameCommand::MoveRight:
            cursor_.move(screen_, CursorDirection::Right);
            break;
        case GameCommand::MoveLeft:
            cursor_.move(screen_, CursorDirection::Left);
            break;
        case GameCommand::MoveUp:
            cursor_.move(screen_, CursorDirection::Up);
            break;
        case GameCommand::MoveDown:
            cursor_.move(screen_, CursorDirection::Down);
            break;
        case GameCommand::None:
            break;
    }
}

void GameController::dispatchPress(PicturePoint point) {
    const std::optional<GridPosition> cell = openCellAt(point);
    if (!cell) return;
    // The whole path is worked out from the starting cell before the first move. A press on the
    // cursor's own cell gives an empty path and draws nothing.
    for (const CursorDirection direction : movesBetween(cursor_.cell(), *cell)) cursor_.move(screen_, direction);
}

// Only asks for the puzzle: the key loop ends on the flag and the next pass deals it, with this
// message on the screen meanwhile.
void GameController::requestNewPuzzle() {
    newPuzzleRequested_ = 1;
    phase_ = GamePhase::Refreshing;
    for (int row = 1; row <= 5; ++row) grid_.rowTotals[static_cast<std::size_t>(row)] = 0;
    screen_.clearViewport();
    screen_.setTextPosition(7, 10);
    screen_.writeTextLine(" Refreshing....");
    screen_.setTextPosition(8, 10);
    screen_.writeTextLine(" Please Wait....");
}

void GameController::takeKeyboardLocks() {
    if ((keyboard_.readKeyboardFlags() & numLockBit) != 0) {
        numLockFlag_ = 1;
        // The bit is known to be set here, so the toggle clears it. numLockFlag_ stays 1 for the
        // rest of the run, even when later passes find NumLock off.
        keyboard_.writeKeyboardFlags(static_cast<std::uint8_t>(keyboard_.readKeyboardFlags() ^ numLockBit));
    }
    // CapsLock has no effect on play, since every key is upper-cased. Its state is noted and
    // its bit written back as it was, so CapsLock stays as the player set it.
    const std::uint8_t flags = keyboard_.readKeyboardFlags();
    // These flags were read after the NumLock write, so writing them back does not switch NumLock
    // on again.
    if ((flags & capsLockBit) != 0) {
        capsLockFlag_ = 1;
        keyboard_.writeKeyboardFlags(static_cast<std::uint8_t>(flags | capsLockBit));
    }
}

void GameController::restoreKeyboardLocks() {
    // Toggles rather than sets: NumLock switched on by the player during play goes off again.
    if (numLockFlag_ != 0) {
        keyboard_.writeKeyboardFlags(static_cast<std::uint8_t>(keyboard_.readKeyboardFlags() ^ numLockBit));
    }
}

void GameController::quit() {
    phase_ = GamePhase::Closing;
    screen_.clearViewport();
    // The exit screen is handed the restoring step to call, since control does not come back here
    // afterwards.
    drawExitScreen(screen_, [this] { restoreKeyboardLocks(); });
}

std::optional<CloseUpOffer> closeUpOffer(GamePhase phase) {
    if (phase != GamePhase::Board) return std::nullopt;
    return CloseUpOffer{boardBox(), smallestOpenCellSide()};
}

}  // namespace crossnumber
