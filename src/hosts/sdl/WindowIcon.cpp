#include "hosts/sdl/WindowIcon.h"

#include <memory>

#include "WindowIconPixels.h"

namespace crossnumber {

void setWindowIcon(SDL_Window* window) {
    // SDL copies the pixels; the surface only borrows them for the call.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> icon(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(windowIconPixels.data()), windowIconSize,
                                           windowIconSize, 32, windowIconSize * 4, SDL_PIXELFORMAT_ARGB8888),
        &SDL_FreeSurface);
    if (icon) SDL_SetWindowIcon(window, icon.get());
}

}  // namespace crossnumber
