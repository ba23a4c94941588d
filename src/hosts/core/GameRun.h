#pragma once

#include "hosts/core/HostCore.h"

namespace crossnumber {

// Thrown from within the game's flow (by a host command's handler, from a key read) to unwind
// the running game; runGame then starts a fresh one on the same host core.
struct GameRestart {};

// Builds the game on the host core (its screen and keyboard services and the GameController),
// hands the core the game's view of itself (screen text, announcements, the title screen) and
// runs it until the program ends: the exit status. A GameRestart starts the game afresh.
[[nodiscard]] int runGame(HostCore& host);

}  // namespace crossnumber
