#pragma once

#include <SDL.h>

namespace crossnumber {

// Shows the program's icon (compiled in at build time) for the window.
void setWindowIcon(SDL_Window* window);

}  // namespace crossnumber
