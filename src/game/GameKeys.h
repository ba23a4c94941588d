#pragma once

#include "machine/KeyboardServices.h"

namespace crossnumber {

// What a key does during play.
enum class GameCommand { None, TypeDigit, BlankCell, NewPuzzle, ShowSolution, Quit, MoveUp, MoveDown, MoveLeft, MoveRight };

// The command of an upper-cased key text. The game's key loop dispatches by it, and a host asks
// it which keys the game reads.
[[nodiscard]] GameCommand commandOf(const KeyText& upperCasedKey);

// The key that gives a command (the first bound to it): for TypeDigit the digit's own key.
// Empty for GameCommand::None.
[[nodiscard]] KeyText keyFor(GameCommand command, char digit = '1');

// Upper-cases every letter of a key text, the second character of an extended key included.
[[nodiscard]] KeyText upperCased(KeyText key);

// Whether the game acts on the key, in either case: the page keeps such keys from the browser.
[[nodiscard]] inline bool gameReadsKey(const KeyText& key) { return commandOf(upperCased(key)) != GameCommand::None; }

}  // namespace crossnumber
