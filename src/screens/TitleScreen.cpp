#include "screens/TitleScreen.h"

namespace crossnumber {

void showTitleScreen(ScreenServices& screen, KeyboardServices& /*keyboard*/) {
    // The title art and its prompt come later; the run already starts in the graphics mode.
    screen.setDisplayMode(DisplayMode::GraphicsMode);
}

}  // namespace crossnumber
